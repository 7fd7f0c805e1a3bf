// 建套 and 列表 of the template toolbar, and the option menu's library tools.
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <map>

#include "core/editing/batch_wrap.h"
#include "core/editing/template_elements.h"
#include "core/library/older_data.h"
#include "gui/common/pick_folder.h"
#include "gui/common/prompter.h"
#include "gui/common/tool_window.h"
#include "gui/common/work_pacing.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/generation_bar.h"
#include "gui/corepanel/import_export_window.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/originality_window.h"
#include "gui/corepanel/panel_text.h"
#include "gui/corepanel/restore_deleted_window.h"
#include "gui/editors/content_editor.h"

namespace proseloom {

using namespace panel_text;

namespace {

// A submenu never holds more than this many elements: larger libraries are split in ranges.
constexpr int kMenuChunk = 500;

}  // namespace

void CorePanel::CreateElementsFromTemplate() {
    QTreeWidgetItem* shown = m_templates.tree->currentItem();
    if (!shown || LibraryTreeView::NodeKind(shown) != TreeItemKind::Entry) return;
    QTreeWidgetItem* element = m_elements.tree->currentItem();
    QTreeWidgetItem* libraryNode =
        element && LibraryTreeView::NodeKind(element) != TreeItemKind::Root ? LibraryNodeOf(element)
                                                                            : nullptr;
    if (!libraryNode) {
        CurrentPrompter().Warn(this, QStringLiteral("建套"),
                               QStringLiteral("请选定要创建模板中【】词条到的元素库！"));
        return;
    }
    // Holding Ctrl copies the shown text element's editor content into every created element, but
    // only when the element is of type Text, is shown with a page, and its content is not hidden.
    const bool ctrl = m_modifiers() & Qt::ControlModifier;
    const bool elementShown =
        LibraryTreeView::NodeKind(element) == TreeItemKind::Entry && !m_elements.pagelessElement;
    // The panel's current type is used only while an element entry is shown with a page; otherwise
    // the new elements are created as Text with the Text panel's parameters.
    const ElementType type = elementShown ? m_panel->CurrentType() : ElementType::Text;
    ElementRecord fields;
    fields.type = static_cast<int>(type);
    fields.params = m_panel->ReadPanel(type);
    if (ctrl && type == ElementType::Text && elementShown && !m_elements.hiddenContent)
        fields.content = m_elements.editor->GetText();
    const std::string library = LibraryTreeView::LibraryName(libraryNode).toStdString();
    // The template editor's text is passed along with the fields; the created names come back with
    // their record numbers from the element store.
    auto made =
        proseloom::CreateElementsFromTemplate(m_data.Store(LibraryKind::Element), library,
                                              m_templates.editor->GetText(), fields, m_index);
    if (!made) {
        CurrentPrompter().Warn(this, QStringLiteral("建套"), Q(made.Message()));
        return;
    }
    // Each created element gets an entry node under the chosen library node, carrying the same
    // type as the fields, so the tree matches the store without a reload.
    for (const CreatedElement& created : made->created) {
        TreeItem item{TreeItemKind::Entry, library, created.name, created.recordNumber,
                      fields.type};
        libraryNode->addChild(m_elements.tree->MakeNode(item, false));
    }
    // The index is only marked changed when something was created, but the summary message below
    // is shown even when nothing was.
    if (!made->created.empty()) {
        IndexChanged();
        libraryNode->setExpanded(true);
    }
    CurrentPrompter().Inform(this, QStringLiteral("建套"), Q(TemplateElementsMessage(*made)));
}

QMenu* CorePanel::BuildElementListMenu() {
    // deleteLater rather than delete, since the old menu may still be on screen or handling the
    // click that asked for a new one.
    if (m_listMenu) m_listMenu->deleteLater();
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("动态菜单列表"));
    // Submenus are filled when opened: 100,000 elements would otherwise take seconds to show.
    auto fill = [this](QMenu* menu, std::string library, int first, int last) {
        connect(menu, &QMenu::aboutToShow, menu, [this, menu, library, first, last] {
            // A menu that already holds actions was filled on an earlier opening and is kept as it
            // is.
            if (!menu->isEmpty()) return;
            // The library is looked up again by name when the menu opens, so a library removed
            // since the menu was built leaves the menu empty.
            const ElementIndexEntry* entry = m_index.FindLibrary(library);
            if (!entry) return;
            // The end is clamped to the current name count, since the index may have shrunk after
            // the range was computed.
            const int end = std::min<int>(last, static_cast<int>(entry->elementNames.size()));
            for (int i = first; i < end; ++i) {
                // Choosing a name inserts it into the template editor wrapped in 【】.
                const std::string reference = "【" + entry->elementNames[i] + "】";
                QAction* action = menu->addAction(Q(entry->elementNames[i]));
                connect(action, &QAction::triggered, this,
                        [this, reference] { m_templates.editor->InsertText(reference); });
            }
        });
    };
    for (const ElementIndexEntry& entry : m_index.Entries()) {
        // Excluded libraries get no submenu at all.
        if (entry.excluded) continue;
        QMenu* sub = m_listMenu->addMenu(Q(entry.libraryName));
        const int count = static_cast<int>(entry.elementNames.size());
        // A library with 500 names or fewer is listed directly in its own submenu; a library with
        // no names gets a submenu that stays empty.
        if (count <= kMenuChunk) {
            fill(sub, entry.libraryName, 0, count);
            continue;
        }
        // Larger libraries get one submenu per range, labelled one-based: 1200 names give "1 -
        // 500", "501 - 1000" and "1001 - 1200", holding zero-based names 0–499, 500–999 and
        // 1000–1199.
        for (int first = 0; first < count; first += kMenuChunk) {
            const int last = std::min(first + kMenuChunk, count);
            fill(sub->addMenu(QStringLiteral("%1 - %2").arg(first + 1).arg(last)),
                 entry.libraryName, first, last);
        }
    }
    return m_listMenu;
}

// ---- the option menu's library tools

void CorePanel::AddToolCommands() {
    // The caption serves as both the action's text and its object name.
    auto command = [this](const char* caption, auto slot) {
        QAction* action = m_optionMenu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromUtf8(caption));
        connect(action, &QAction::triggered, this, slot);
    };
    command("导入导出管理器..", [this] { ShowImportExportWindow(); });
    command("导入《墨枢工坊》程序数据..", [this] { ImportOlderData(); });
    command("批量全套外部文章..", [this] { BatchWrapFolder(); });
    command("原创度报告..", [this] { ShowOriginalityWindow(); });
    // Each area's toolbar delete menu gets a restore action; the kind is captured by value, so
    // each action opens the window for its own area.
    for (Area* area : {&m_templates, &m_elements}) {
        const LibraryKind kind = area->kind;
        const QString caption = QStringLiteral("恢复已删除的") + KindQ(kind) + QStringLiteral("..");
        QAction* restore = area->toolbar->DeleteMenu()->addAction(caption);
        restore->setObjectName(caption);
        connect(restore, &QAction::triggered, this, [this, kind] { ShowRestoreWindow(kind); });
    }
}

ImportExportWindow* CorePanel::ShowImportExportWindow() {
    // Nothing opens unless Load succeeds; the window is built on the first request and reused
    // afterwards.
    if (!Load()) return nullptr;
    if (!m_importExport) m_importExport = new ImportExportWindow(*this, m_settings, this);
    OpenToolWindow(m_importExport, this);
    return m_importExport;
}

RestoreDeletedWindow* CorePanel::ShowRestoreWindow(LibraryKind kind) {
    if (!Load()) return nullptr;
    // Slot 0 holds the template restore window and slot 1 the element one, so each kind keeps its
    // own window.
    RestoreDeletedWindow*& window = m_restore[kind == LibraryKind::Template ? 0 : 1];
    if (!window) window = new RestoreDeletedWindow(*this, kind, this);
    // The list is refilled on every opening, since entries may have been deleted while the window
    // was closed.
    window->FillRestoreList();
    OpenToolWindow(window, this);
    return window;
}

OriginalityWindow* CorePanel::ShowOriginalityWindow() {
    // Unlike the other tools, this window does not require Load to succeed first.
    if (!m_originality) m_originality = new OriginalityWindow(&m_settings, this);
    OpenToolWindow(m_originality, this);
    return m_originality;
}

// True while a batch wrap runs or while either tool window that has been created reports work in
// progress.
bool CorePanel::ToolsWorking() const {
    return m_wrapping || (m_importExport && m_importExport->IsWorking()) ||
           (m_originality && m_originality->IsWorking());
}

const std::vector<DeletedEntry>& CorePanel::DeletedEntries(LibraryKind kind) const {
    return AreaOf(kind).deleted;
}

void CorePanel::SetDeletedEntries(LibraryKind kind, std::vector<DeletedEntry> entries) {
    AreaOf(kind).deleted = std::move(entries);
}

bool CorePanel::OfferSave(LibraryKind kind) { return ConfirmLeave(AreaOf(kind)); }

bool CorePanel::AddEntryNodes(LibraryKind kind, const std::string& library,
                              const std::vector<RecordSummary>& records) {
    Area& area = AreaOf(kind);
    const QString name = Q(library);
    // The library node of the current selection is used if it has the right name and the selection
    // is not the root; otherwise the root's children are searched by name.
    QTreeWidgetItem* node = LibraryNodeOf(area.tree->currentItem());
    if (!node || LibraryTreeView::NodeKind(area.tree->currentItem()) == TreeItemKind::Root ||
        node->text(0) != name) {
        node = nullptr;
        QTreeWidgetItem* root = area.tree->topLevelItem(0);
        for (int i = 0; root && i < root->childCount() && !node; ++i)
            if (root->child(i)->text(0) == name) node = root->child(i);
    }
    // False tells the caller the library has no node in the tree, and nothing was added.
    if (!node) return false;
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(static_cast<int>(records.size()));
    for (const RecordSummary& record : records) {
        // Template entries always carry type 0; element entries keep their record's type and are
        // also added to the element index.
        const int type = kind == LibraryKind::Element ? record.type : 0;
        nodes.append(area.tree->MakeNode(
            {TreeItemKind::Entry, library, record.name, record.recordNumber, type}, false));
        if (kind == LibraryKind::Element)
            m_index.AddElement(library, record.name, type, record.recordNumber);
    }
    // All new nodes are handed to the tree in one call.
    area.tree->AddEntryNodes(node, nodes);
    return true;
}

void CorePanel::RemoveEntryNodes(LibraryKind kind, const std::vector<DeletedEntry>& entries) {
    if (entries.empty()) return;
    Area& area = AreaOf(kind);
    QTreeWidgetItem* root = area.tree->topLevelItem(0);
    // Library -> its entry nodes by record number, gathered once.
    std::map<std::string, std::map<int, QTreeWidgetItem*>> nodes;
    for (const DeletedEntry& entry : entries) {
        auto known = nodes.find(entry.libraryName);
        if (known == nodes.end()) {
            known = nodes.emplace(entry.libraryName, std::map<int, QTreeWidgetItem*>{}).first;
            for (int i = 0; root && i < root->childCount(); ++i) {
                QTreeWidgetItem* library = root->child(i);
                if (library->text(0) != Q(entry.libraryName)) continue;
                for (int j = 0; j < library->childCount(); ++j)
                    known->second.emplace(LibraryTreeView::RecordNumber(library->child(j)),
                                          library->child(j));
                break;
            }
        }
        const auto node = known->second.find(entry.recordNumber);
        if (node == known->second.end()) continue;  // added and replaced by the same tool run
        if (kind == LibraryKind::Element)
            m_index.RemoveElement(entry.libraryName, entry.recordNumber);
        // The selected node goes through RemoveNodes; any other node is deleted directly, after
        // clearing area.previous if it points there, so no stale pointer remains.
        if (node->second == area.tree->currentItem()) {
            RemoveNodes(area, {node->second});
        } else {
            if (area.previous == node->second) area.previous = nullptr;
            delete node->second;
        }
        // Dropping the found node means a record number repeated in the list is skipped the second
        // time.
        known->second.erase(node);
    }
    // Every given entry joins the deleted list, including those that had no node in the tree.
    area.deleted.insert(area.deleted.end(), entries.begin(), entries.end());
    if (kind == LibraryKind::Element) IndexChanged();
}

void CorePanel::EntriesAdded(LibraryKind kind) {
    Area& area = AreaOf(kind);
    if (kind == LibraryKind::Element) IndexChanged();
    QTreeWidgetItem* current = area.tree->currentItem();
    // area.previous is set to the current node before it is shown again, the same order
    // ShowSelectedAgain uses.
    area.previous = current;
    // A shown library node tells how many entries it holds: that count just changed.
    if (current && LibraryTreeView::NodeKind(current) == TreeItemKind::Library)
        ShowNode(area, current);
}

void CorePanel::ShowSelectedAgain(LibraryKind kind) {
    Area& area = AreaOf(kind);
    QTreeWidgetItem* current = area.tree->currentItem();
    area.previous = current;
    if (current) ShowNode(area, current);
}

void CorePanel::ShowEntryOf(LibraryKind kind, const std::string& library, int record) {
    Area& area = AreaOf(kind);
    LibraryStore& store = m_data.Store(kind);
    // For an element, the type field is read back from the store, so the index follows a type
    // changed by the tool.
    if (kind == LibraryKind::Element && store.SelectLibrary(library))
        if (auto type = store.ReadNumberField(kElementTypeField, record)) {
            m_index.SetElementType(library, record, static_cast<int>(*type));
            IndexChanged();
        }
    // If the entry is already selected, it is just shown again instead of being searched for.
    QTreeWidgetItem* current = area.tree->currentItem();
    if (current && LibraryTreeView::NodeKind(current) == TreeItemKind::Entry &&
        LibraryTreeView::LibraryName(current) == Q(library) &&
        LibraryTreeView::RecordNumber(current) == record) {
        ShowSelectedAgain(kind);
        return;
    }
    QTreeWidgetItem* root = area.tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* node = root->child(i);
        if (node->text(0) != Q(library)) continue;
        // Children are scanned from the last one, so nodes appended at the end are found first.
        for (int j = node->childCount() - 1; j >= 0; --j)
            if (LibraryTreeView::RecordNumber(node->child(j)) == record) {
                node->setExpanded(true);
                SelectByPanel(area, node->child(j));
                return;
            }
        // Once the named library is found, the search stops, whether or not the record was in it.
        return;
    }
}

void CorePanel::ReloadTrees() {
    // State is saved before both trees are rebuilt; m_loading is set only while they load.
    SaveState();
    m_loading = true;
    LoadArea(m_templates);
    LoadArea(m_elements);
    m_loading = false;
}

void CorePanel::ImportOlderData() {
    if (!Load()) return;
    const QString folder = PickFolder(
        {},
        QStringLiteral(
            "请选择《墨枢工坊》的软件目录，软件自动转换该软件的数据库格式并复制到本软件的"
            "程序数据下面："),
        false, this);
    if (folder.isEmpty()) return;
    // The trees are loaded again below: what the editors show must not be lost.
    if (!OfferSave(LibraryKind::Template) || !OfferSave(LibraryKind::Element)) return;
    // The import runs synchronously on this thread; the wait cursor is only a visual cue and is
    // restored before any message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto report = proseloom::ImportOlderData(S(folder), m_data.Store(LibraryKind::Template),
                                             m_data.Store(LibraryKind::Element));
    QApplication::restoreOverrideCursor();
    const QString title = QStringLiteral("导入《墨枢工坊》程序数据");
    // On failure the trees are left as they were, since nothing reloads them.
    if (!report) {
        CurrentPrompter().Warn(this, title, Q(report.Message()));
        return;
    }
    ReloadTrees();
    const QString text = Q(OlderImportDoneText(*report));
    // A partial import still reloads the trees but reports through a warning.
    if (report->failures.empty())
        CurrentPrompter().Inform(this, title, text);
    else
        CurrentPrompter().Warn(this, title, text);
}

void CorePanel::BatchWrapFolder() {
    if (!Load()) return;
    const QString folder =
        PickFolder({}, QStringLiteral("选择一个包含文章列表的目录："), false, this);
    if (folder.isEmpty()) return;
    const QString title = QStringLiteral("批量全套外部文章");
    // The toolbar's 选项 button, found by object name, shows progress; its caption is saved so it
    // can be put back.
    auto* button = m_bar->findChild<QPushButton*>(QStringLiteral("选项"));
    const QString caption = button->text();
    button->setText(QStringLiteral("读取中.."));
    auto files = ListFolderFiles(S(folder), kArticlePatterns);
    button->setText(caption);
    if (!files) {
        CurrentPrompter().Warn(this, title, Q(files.Message()));
        return;
    }
    const int count = static_cast<int>(files->paths.size());
    // An empty folder, or one with no file matching the patterns, stops here with the patterns
    // shown.
    if (count == 0) {
        CurrentPrompter().Warn(this, title,
                               QStringLiteral("选择的文件夹没有找到文件，请检查过滤设置：") +
                                   QString::fromUtf8(kArticlePatterns));
        return;
    }
    const QString question =
        QStringLiteral("确定要给目录中的 %1 个文章文件（%2）套上已知的【元素名】并改写原文件吗？")
            .arg(count)
            .arg(QString::fromUtf8(kArticlePatterns));
    // The files are rewritten in place, so nothing runs without confirmation.
    if (!CurrentPrompter().AskOkCancel(this, title, question)) return;
    // The names to wrap come from every name known to the element index.
    const WrapNames names = PrepareWrapNames(KnownElementNames(m_index));
    // The pacer lets repaints happen during the loop while keeping user input out, so the panel
    // cannot be changed mid-run.
    EventPacer events(QEventLoop::ExcludeUserInputEvents);
    // While m_wrapping is set, ToolsWorking reports true.
    m_wrapping = true;
    BatchWrapReport report =
        WrapNamesInFiles(files->paths, names, true, {}, [&](int done, int total) {
            // Progress reads total then done: "40:12" means 12 of 40 files processed.
            button->setText(QStringLiteral("%1:%2").arg(total).arg(done));
            events.Step();
        });
    m_wrapping = false;
    button->setText(caption);
    // Files skipped while listing are placed ahead of those skipped while wrapping, and any skip
    // turns the result into a warning.
    report.skipped.insert(report.skipped.begin(), files->skipped.begin(), files->skipped.end());
    const QString text = Q(BatchWrapDoneText(report));
    if (report.skipped.empty())
        CurrentPrompter().Inform(this, title, text);
    else
        CurrentPrompter().Warn(this, title, text);
}

}  // namespace proseloom
