#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "core/library/template_processing.h"
#include "core/library/tree_order.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace proseloom {

class CorePanel;
class SettingsFile;

// 导入导出管理器: fills the panel's libraries from the files of a folder, writes a library out as
// files, and runs the template processing over stored templates. Non-modal; its controls are kept
// in the settings section "导入导出管理器".
class ImportExportWindow : public QWidget {
    Q_OBJECT
public:
    // panel and settings must outlive the window.
    ImportExportWindow(CorePanel& panel, SettingsFile& settings, QWidget* parent = nullptr);
    ~ImportExportWindow() override;

    // What the buttons do, callable from tests.
    void ImportFiles();
    void ExportLibrary();
    void ProcessLibraries(bool all);

    LibraryKind Area() const;
    void SaveSettings();
    // A run, or the report of one still open (an exit waits until it is read).
    bool IsWorking() const { return m_working || m_reporting; }
    // Asks a running import, export or processing to stop after the current item.
    void RequestStop() { m_stop = true; }
    // Before an exit stops the work: a running import asks whether to stop it (how far it got);
    // false when the user keeps it going. Other work stops without a question.
    bool AgreeToStopForExit();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildProcessing();
    void ApplyRules();
    TemplateProcessing Processing() const;
    ProcessingHooks Hooks(const TemplateProcessing& options) const;
    // The options' problem shown, with the focus on the separator symbols; false when there is one.
    bool CheckProcessing(const TemplateProcessing& options, const ProcessingHooks& hooks);
    std::string ElementParams(bool pathList) const;
    // Between steps of a long run: the button's caption and pending events.
    std::function<void(int, int)> Progress(QPushButton* button);
    // An information box, or a warning when something was left out.
    void ShowReport(const QString& title, const QString& text, bool failures);

    CorePanel& m_panel;
    SettingsFile& m_settings;
    QComboBox* m_area = nullptr;
    QRadioButton* m_pathList = nullptr;
    QRadioButton* m_contents = nullptr;
    QCheckBox* m_each = nullptr;
    QLineEdit* m_filter = nullptr;
    QComboBox* m_clash = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_export = nullptr;
    QCheckBox* m_stripAll = nullptr;
    QCheckBox* m_stripFirst = nullptr;
    QCheckBox* m_nameOnTop = nullptr;
    QCheckBox* m_affix = nullptr;
    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_suffix = nullptr;
    QCheckBox* m_insert = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QLineEdit* m_insertText = nullptr;
    QLineEdit* m_marks = nullptr;
    QCheckBox* m_wrap = nullptr;
    QButtonGroup* m_wrapWhere = nullptr;
    QPushButton* m_processAll = nullptr;
    QPushButton* m_processCurrent = nullptr;
    bool m_working = false;  // a run is going: a press of its button asks it to stop
    bool m_stop = false;
    bool m_importing = false;  // the run is an import
    bool m_reporting = false;  // a run's report is open
    int m_done = 0;            // files done and listed in the running import
    int m_total = 0;
};

}  // namespace proseloom
