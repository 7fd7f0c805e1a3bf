#pragma once

#include <QGroupBox>

#include "core/engine/article_output.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace proseloom {

class SettingsFile;

// The three word lists of the title decoration, each kept in its button's tag.
enum class WordList { Insert, Left, Right };

// The settings box `分组框标题`: where titles come from, how long they may be, how they are
// decorated, where articles go, what happens to duplicates and the encoding. Its controls are
// saved by name in "核心面板", where the command line reads them back.
class TitleSettingsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TitleSettingsBox(QWidget* parent = nullptr);

    // The output mode chosen by the three location radio buttons.
    OutputMode Mode() const;

    // A word list with LF line breaks, and setting it from text with CR LF or LF breaks (what
    // confirming the word-list dialog does).
    QString Words(WordList list) const;
    void SetWords(WordList list, const QString& text);
    // Opens the text dialog on a word list and keeps the text when it is confirmed.
    void EditWords(WordList list);

    // Saves / restores every control of the box in "核心面板".
    void Save(SettingsFile& settings);
    void Load(SettingsFile& settings);

signals:
    // Another location radio button was chosen (also after Load).
    void modeChanged(OutputMode mode);

private:
    QWidget* BuildSource();
    QWidget* BuildLength();
    QWidget* BuildDecoration();
    QWidget* BuildLocation();
    QWidget* BuildChoice(const char* caption, QButtonGroup* group,
                         std::initializer_list<std::pair<const char*, const char*>> radios);
    QAbstractButton* WordButton(WordList list) const;
    void ApplyRules();

    QButtonGroup* m_modes = nullptr;
};

}  // namespace proseloom
