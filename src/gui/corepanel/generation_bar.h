#pragma once

#include <QWidget>

#include "core/engine/article_output.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace proseloom {

class SettingsFile;

// The bottom bar `生成图片框`: the output path with its browse and delete buttons, the extension,
// the number of articles, and the buttons 生成, 预览, 标题.. and 选项... The panel runs the
// generation; the bar only reports the presses.
class GenerationBar : public QWidget {
    Q_OBJECT
public:
    explicit GenerationBar(QWidget* parent = nullptr);

    // Follows the output mode of the settings box: the path label, the extension box's state
    // and what ".." and "×" do.
    void ShowMode(OutputMode mode);
    OutputMode Mode() const { return m_mode; }
    // A folder "×" never deletes, nor anything inside it or holding it (the data folder).
    void SetProtectedFolder(const QString& folder) { m_protected = folder; }

    QString Path() const;
    // The captions of 生成 and 预览 while a run shows its progress.
    void SetGenerateCaption(const QString& caption);
    void SetPreviewCaption(const QString& caption);
    // Sets the caption of 标题.. for a shown or hidden settings box, without a signal.
    void ShowTitleBoxState(bool shown);

    // ".." and "×" (what clicking them does).
    void ChoosePath();
    void DeleteOutputNow();

    // Saves / restores every control of the bar in "核心面板".
    void Save(SettingsFile& settings);
    void Load(SettingsFile& settings);

signals:
    void generateClicked();
    void previewClicked();
    // 选项.. was clicked: the panel pops its option menu under the button.
    void optionsClicked();
    // 标题.. / 关闭.. was clicked: show or hide the settings box.
    void titleBoxToggled(bool show);

private:
    QPushButton* AddButton(const char* name, const char* caption);
    void Flash(const QString& caption);
    void ShowLocation();

    OutputMode m_mode = OutputMode::ToFolder;
    QString m_protected;
    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_extension = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_titleBox = nullptr;
    QTimer* m_flash = nullptr;  // brings "×" back after a flash
};

}  // namespace proseloom
