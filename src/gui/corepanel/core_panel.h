#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/library/element_index.h"
#include "core/library/tree_order.h"
#include "core/textio/status.h"
#include "core/workspace/core_panel.h"
#include "core/workspace/workspace.h"
#include "gui/common/stoppable_work.h"

class QActionGroup;
class QMenu;
class QTreeWidgetItem;
class QVBoxLayout;

namespace proseloom {

class ContentEditor;
class ElementPanelWidget;
class FindDialog;
class GenerationBar;
class ImportExportWindow;
class OriginalityWindow;
class PreviewWindow;
class RestoreDeletedWindow;
class TitleSettingsBox;
class LibraryToolbar;
class LibraryTreeView;
class SettingsFile;

// The placeholder an entry shows when it was opened with Alt held: its content is neither loaded
// nor saved.
inline constexpr const char* kHiddenContent = "[#不显示内容#]";

// The first tab: template and element libraries, their editors, the element settings panel and
// the generation bar, over one data folder. The trees are loaded on first show.
class CorePanel : public QWidget, public StoppableWork {
    Q_OBJECT

public:
    // settings is the program's open settings file of dataFolder; it must outlive the panel.
    CorePanel(SettingsFile& settings, const QString& dataFolder, QWidget* parent = nullptr);
    ~CorePanel() override;

    enum class Layout { TemplatesOnly, ElementsOnly, Halves };

    // Loads both trees (once); false with a message shown when the data folder cannot be opened.
    bool Load();
    bool IsLoaded() const { return m_loaded; }
    // Writes the trees' selection, expansion, checks and orders and the option menu's ticks.
    void SaveState();

    // What the toolbar buttons do, callable from tests.
    Status SaveShownEntry(LibraryKind kind);
    void NewEntry(LibraryKind kind, bool copyContent = false);
    void NewLibrary(LibraryKind kind);
    void DeleteNode(LibraryKind kind);
    // 生成 and 预览 (a press while the run is active asks it to stop).
    void Generate();
    void Preview();
    bool IsRunning() const { return m_run != RunKind::None; }
    // A run, or a library tool's folder work (an exit waits for it).
    bool IsWorking() const override { return IsRunning() || ToolsWorking(); }
    bool ToolsWorking() const;
    void StopForExit() override;
    bool AgreeToStopForExit() override;
    // Fixes the run's random seed (tests compare with the command line).
    void SetRunSeed(std::uint64_t seed) { m_seed = seed; }
    GenerationBar* Bar() const { return m_bar; }
    TitleSettingsBox* TitleBox() const { return m_titleBox; }
    PreviewWindow* PreviewShown() const { return m_previewWindow; }

    // 查找: the find dialog of a tree (made on first use, kept by the panel).
    FindDialog* ShowFindDialog(LibraryKind kind);

    // 建套: elements for the template's references in the element tree's library.
    void CreateElementsFromTemplate();
    // 列表: the menu of every checked library's elements; choosing one inserts its reference.
    QMenu* BuildElementListMenu();
    void SetLayout(Layout layout);
    Layout CurrentLayout() const;

    // The library tools' windows (made on first use, kept by the panel) and the option menu's
    // commands that work on whole folders.
    ImportExportWindow* ShowImportExportWindow();
    RestoreDeletedWindow* ShowRestoreWindow(LibraryKind kind);
    OriginalityWindow* ShowOriginalityWindow();
    void ImportOlderData();
    void BatchWrapFolder();

    // What the library tools' windows need of the trees.
    const QString& DataFolder() const { return m_dataFolder; }
    const std::vector<DeletedEntry>& DeletedEntries(LibraryKind kind) const;
    void SetDeletedEntries(LibraryKind kind, std::vector<DeletedEntry> entries);
    // The unsaved-change rule before a tool changes the area's records; false when the user stays.
    bool OfferSave(LibraryKind kind);
    // Adds nodes for records of a library under its node (the selected node's library when it is
    // that one, else the first node of that name) and elements to the index; false when no node
    // has that name. EntriesAdded ends a series: the editors follow the index again and the
    // tree's selection counts as shown.
    bool AddEntryNodes(LibraryKind kind, const std::string& library,
                       const std::vector<RecordSummary>& records);
    void EntriesAdded(LibraryKind kind);
    // Takes the nodes of records that a tool marked deleted out of the tree (and the elements
    // out of the index) and adds the entries to the area's deleted list.
    void RemoveEntryNodes(LibraryKind kind, const std::vector<DeletedEntry>& entries);
    // Selects the entry node of a record, or shows the selected node again when it is that node,
    // with no save question (the editor shows what a tool wrote).
    void ShowEntryOf(LibraryKind kind, const std::string& library, int record);
    void ShowSelectedAgain(LibraryKind kind);

    LibraryTreeView* Tree(LibraryKind kind) const;
    LibraryToolbar* Toolbar(LibraryKind kind) const;
    ContentEditor* Editor(LibraryKind kind) const;
    ElementPanelWidget* ElementPanel() const { return m_panel; }
    const ElementIndex& Index() const { return m_index; }
    Workspace& Data() { return m_data; }
    QMenu* OptionMenu() const { return m_optionMenu; }
    // Where Ctrl and Alt are read from (tests hold keys this way).
    void SetModifierSource(std::function<Qt::KeyboardModifiers()> source) {
        m_modifiers = std::move(source);
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Area {
        LibraryKind kind;
        QWidget* box = nullptr;
        LibraryToolbar* toolbar = nullptr;
        LibraryTreeView* tree = nullptr;
        ContentEditor* editor = nullptr;
        QTreeWidgetItem* previous = nullptr;  // the node shown last (the unsaved-change rule's)
        bool returning = false;               // the selection is being put back
        bool hiddenContent = false;           // the shown entry was opened with Alt
        bool pagelessElement = false;         // the shown element's type has no panel page
        std::vector<DeletedEntry> deleted;
        FindDialog* find = nullptr;
    };

    Area& AreaOf(LibraryKind kind);
    const Area& AreaOf(LibraryKind kind) const;
    void BuildArea(Area& area, QVBoxLayout* layout);
    void BuildOptionMenu();
    void AddToolCommands();
    void ReloadTrees();
    void ConnectArea(Area& area);
    void LoadArea(Area& area);

    void OnCurrentChanged(Area& area, QTreeWidgetItem* current, QTreeWidgetItem* previous);
    bool ConfirmLeave(Area& area);
    bool IsModified(Area& area, QTreeWidgetItem* item);
    Status SaveEntry(Area& area, QTreeWidgetItem* item);
    void ShowNode(Area& area, QTreeWidgetItem* item);
    void ShowEntry(Area& area, QTreeWidgetItem* item);
    void AutoCheck(QTreeWidgetItem* selected);
    void SelectByPanel(Area& area, QTreeWidgetItem* item);
    void OnToolbarButton(Area& area, int index);
    void OnRenamed(Area& area, QTreeWidgetItem* item, const QString& oldText,
                   const QString& newText);
    Status RenameEntry(Area& area, QTreeWidgetItem* item, const std::string& newName);
    Status RenameLibrary(Area& area, QTreeWidgetItem* item, const std::string& newName);
    void OnLibraryChecked(QTreeWidgetItem* library, bool checked);
    void OnRightClick(Area& area, const QPoint& at);
    // Deletes entries of one area (tree order): one transaction per library.
    void DeleteEntries(Area& area, const std::vector<QTreeWidgetItem*>& entries);
    // Deleted elements leave the index and the editors' candidates.
    void RemoveFromIndex(const std::vector<DeletedEntry>& deleted);
    void RemoveNodes(Area& area, const std::vector<QTreeWidgetItem*>& items);
    void ApplyEditorOptions();
    bool OptionTicked(const char* caption) const;
    void IndexChanged();
    QTreeWidgetItem* LibraryNodeOf(QTreeWidgetItem* item) const;
    void ShowPreview(const QString& text);
    enum class RunKind { None, Generate, Preview };
    void ConnectRun();
    void ToggleTitleBox(bool show);
    // Offers to save both shown entries, then reads the choices and the selection as a run needs
    // them; false when the user cancelled or the templates could not be read (already shown).
    bool PrepareRun(RunChoices& choices, RunSelection& selection);
    void ShowCapacity(const RunChoices& choices, const RunSelection& selection);
    RunCallbacks Callbacks(RunKind kind);
    void SetRunning(RunKind kind);

    SettingsFile& m_settings;
    QString m_dataFolder;
    Workspace m_data;
    ElementIndex m_index;
    Area m_templates{LibraryKind::Template};
    Area m_elements{LibraryKind::Element};
    ElementPanelWidget* m_panel = nullptr;
    GenerationBar* m_bar = nullptr;
    TitleSettingsBox* m_titleBox = nullptr;
    PreviewWindow* m_previewWindow = nullptr;
    RunKind m_run = RunKind::None;
    bool m_stopRequested = false;
    bool m_quietStop = false;  // the program is ending: no messages, no preview window
    std::optional<std::uint64_t> m_seed;
    QMenu* m_optionMenu = nullptr;
    QMenu* m_listMenu = nullptr;
    QActionGroup* m_layoutGroup = nullptr;
    ImportExportWindow* m_importExport = nullptr;
    OriginalityWindow* m_originality = nullptr;
    RestoreDeletedWindow* m_restore[2] = {nullptr, nullptr};
    bool m_wrapping = false;  // 批量全套外部文章 is rewriting files
    bool m_loaded = false;
    bool m_loading = false;
    bool m_skipOnce = false;  // the panel itself moved the selection: no save question
    std::function<Qt::KeyboardModifiers()> m_modifiers;
};

}  // namespace proseloom
