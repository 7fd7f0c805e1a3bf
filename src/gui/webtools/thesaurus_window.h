#pragma once

#include <QWidget>

#include "gui/common/stoppable_work.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace proseloom {

class SettingsFile;

// 中文词库查询器: looks up the synonyms, antonyms and related words of a "|"-separated word list
// on the dictionary site of the settings. Left click on 获取 starts (or stops) a query, right
// click takes the words from the clipboard first. Closing during a query stops it and the window
// goes once the query has returned.
class ThesaurusWindow : public QWidget, public StoppableWork {
    Q_OBJECT
public:
    explicit ThesaurusWindow(SettingsFile& settings, QWidget* parent = nullptr);
    ~ThesaurusWindow() override;

    bool IsWorking() const override { return m_running; }
    void StopForExit() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QLayout* BuildResultColumn(QWidget* head, const char* box, const char* copy,
                               const char* copyName, QPlainTextEdit*& result);
    void LoadSettings();
    void SaveSettings();
    void StartOrStop();
    void Run();

    SettingsFile& m_settings;
    QLineEdit* m_words = nullptr;
    QPushButton* m_start = nullptr;
    QPlainTextEdit* m_synonyms = nullptr;
    QPlainTextEdit* m_antonyms = nullptr;
    QPlainTextEdit* m_related = nullptr;
    QCheckBox* m_queryRelated = nullptr;
    QCheckBox* m_customFormat = nullptr;
    QLineEdit* m_template = nullptr;
    QLineEdit* m_separator = nullptr;
    QLabel* m_status = nullptr;
    bool m_running = false;
    bool m_stopAsked = false;
    bool m_deleteWhenDone = false;  // closed during a query
};

}  // namespace proseloom
