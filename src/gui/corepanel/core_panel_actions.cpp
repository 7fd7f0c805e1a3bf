// The tree actions of the core panel: showing nodes, the unsaved-change rule, new, save, delete,
// rename, checks and the right click.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "core/editing/content_editing.h"
#include "core/textio/text_utils.h"
#include "core/workspace/panel_texts.h"
#include "gui/common/caption_flash.h"
#include "gui/common/prompter.h"
#include "gui/common/tool_window.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/library_toolbar.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/panel_text.h"
#include "gui/editors/content_editor.h"
#include "gui/editors/find_dialog.h"

namespace proseloom {

using namespace panel_text;

namespace {

// Element content longer than this many bytes is shown with highlighting off for that entry only.
constexpr std::size_t kLargeTextBytes = 5242880;
// How long the 完成 caption stays on the save and copy buttons.
constexpr int kCaptionMillis = 500;

bool IsEntry(const QTreeWidgetItem* item) {
    return item && LibraryTreeView::NodeKind(item) == TreeItemKind::Entry;
}

}  // namespace

// A root gives its first library (null when it has none), an entry its parent; NewEntry and
// AutoCheck pick their library this way.
QTreeWidgetItem* CorePanel::LibraryNodeOf(QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    switch (LibraryTreeView::NodeKind(item)) {
        case TreeItemKind::Root:
            return item->childCount() > 0 ? item->child(0) : nullptr;
        case TreeItemKind::Library:
            return item;
        case TreeItemKind::Entry:
            return item->parent();
    }
    // Reached only for a value outside the three kinds.
    return nullptr;
}

// ---- selection and the unsaved-change rule

void CorePanel::OnCurrentChanged(Area& area, QTreeWidgetItem* current, QTreeWidgetItem*) {
    // A change to no node at all is ignored.
    if (!current) return;
    // The change made by putting the selection back is swallowed once, so it neither asks again
    // nor reshows the node.
    if (area.returning) {
        area.returning = false;
        return;
    }
    // While loading, the saved selection is restored with no question; a refusal or a failed save
    // puts the previous entry back.
    if (!m_loading && !ConfirmLeave(area)) {
        area.returning = true;
        area.tree->setCurrentItem(area.previous);
        // A mouse press selects the clicked node only after this change returned: select the
        // entry being edited again once it has.
        QTimer::singleShot(0, area.tree, [tree = area.tree] {
            if (tree->currentItem())
                tree->selectionModel()->select(tree->currentIndex(),
                                               QItemSelectionModel::ClearAndSelect);
        });
        return;
    }
    // previous is the node whose edits the next change asks about.
    area.previous = current;
    // Only a change the user made in the element tree adjusts the library checks.
    if (area.kind == LibraryKind::Element && !m_loading) AutoCheck(current);
    ShowNode(area, current);
}

// Yes saves and leaves when the save works, No leaves and drops the edits, Cancel stays;
// m_skipOnce is consumed on the first call whatever it answers.
bool CorePanel::ConfirmLeave(Area& area) {
    if (std::exchange(m_skipOnce, false)) return true;
    QTreeWidgetItem* item = area.previous;
    // Only an entry with changes asks; a root, a library or nothing shown always lets go.
    if (!IsEntry(item) || !IsModified(area, item)) return true;
    const Answer answer = CurrentPrompter().AskYesNoCancel(
        this, QStringLiteral("核心面板"), Q(SaveQuestionText(area.kind, S(item->text(0)))));
    if (answer == Answer::No) return true;
    if (answer == Answer::Yes) {
        Status saved = SaveEntry(area, item);
        if (saved) return true;
        // The edit must not be lost: say why and stay on the entry.
        CurrentPrompter().Warn(
            this,
            QStringLiteral("保存") + KindQ(area.kind) + QStringLiteral("失败！") + item->text(0),
            Q(saved.Message()));
    }
    // Reached on Cancel and on a failed save.
    return false;
}

// Compares what the editor and the panel show with the stored record; a library or record that
// cannot be read counts as unchanged.
bool CorePanel::IsModified(Area& area, QTreeWidgetItem* item) {
    if (area.pagelessElement) return false;  // shown read-only
    LibraryStore& store = m_data.Store(area.kind);
    if (!store.SelectLibrary(S(LibraryTreeView::LibraryName(item)))) return false;
    const int record = LibraryTreeView::RecordNumber(item);
    // The editor shows every line break as CR LF: compare in that one form, so that an entry
    // imported with LF breaks is not taken for an edited one.
    const std::string text = area.editor->GetText();
    if (area.kind == LibraryKind::Template) {
        auto stored = store.ReadTemplateRecord(record);
        // Hidden content shows the placeholder, so only a shown text can differ.
        return stored && !area.hiddenContent && text != ToCrLf(stored->content);
    }
    auto stored = store.ReadElementRecord(record);
    if (!stored) return false;
    // Changed parameters count even when the content is hidden.
    if (m_panel->ReadPanel() != stored->params) return true;
    // For every type but Text the parameters alone decide.
    if (m_panel->CurrentType() != ElementType::Text) return false;
    // A record stored as another type and now shown as Text counts as changed even when the text
    // is the same.
    if (static_cast<int>(m_panel->CurrentType()) != stored->type) return true;
    return !area.hiddenContent && text != ToCrLf(stored->content);
}

// Writes the shown entry back to its record; a success with nothing written is returned for a
// pageless element and for a template whose content is hidden.
Status CorePanel::SaveEntry(Area& area, QTreeWidgetItem* item) {
    if (area.pagelessElement && area.kind == LibraryKind::Element) return {};
    LibraryStore& store = m_data.Store(area.kind);
    const std::string library = S(LibraryTreeView::LibraryName(item));
    const int record = LibraryTreeView::RecordNumber(item);
    if (!store.SelectLibrary(library)) return Status::Failure(store.LastErrorText());
    if (area.kind == LibraryKind::Template) {
        if (area.hiddenContent) return {};
        if (!store.WriteTextField(kTemplateContentField, area.editor->GetText(), record))
            return Status::Failure(store.LastErrorText());
        return {};
    }
    // The panel may refuse its parameters; that failure is returned and nothing is written.
    Result<std::string> params = m_panel->ParamsForSave();
    if (!params) return params.GetStatus();
    const int type = static_cast<int>(m_panel->CurrentType());
    std::optional<std::string> content;
    // Hidden content leaves the optional empty, so the placeholder is never passed; types other
    // than 0 pass an empty text.
    if (!area.hiddenContent) content = type == 0 ? area.editor->GetText() : std::string();
    if (!store.WriteElementFields(record, content, type, *params))
        return Status::Failure(store.LastErrorText());
    // The index learns the saved type, and the editors follow it.
    m_index.SetElementType(library, record, type);
    IndexChanged();
    return {};
}

Status CorePanel::SaveShownEntry(LibraryKind kind) {
    Area& area = AreaOf(kind);
    QTreeWidgetItem* item = area.tree->currentItem();
    // Anything but an entry has nothing to save and counts as a success.
    if (!IsEntry(item)) return {};
    Status saved = SaveEntry(area, item);
    if (saved) {
        FlashCaption(AreaOf(kind).toolbar->Button(kSaveButton), QStringLiteral("完成"),
                     kCaptionMillis);
    } else {
        CurrentPrompter().Warn(
            this, QStringLiteral("保存") + KindQ(kind) + QStringLiteral("失败！") + item->text(0),
            Q(saved.Message()));
    }
    return saved;
}

// ---- showing a node

void CorePanel::ShowNode(Area& area, QTreeWidgetItem* item) {
    // The toolbar's state follows the node kind first; the save button may be disabled again
    // below.
    const TreeItemKind kind = LibraryTreeView::NodeKind(item);
    area.toolbar->ShowStateFor(kind);
    // Cleared for every node; ShowEntry sets them again for the entry it shows.
    area.hiddenContent = false;
    area.pagelessElement = false;
    ContentEditor* editor = area.editor;
    // A large text switched colours off for itself only; the next node follows the option again.
    if (area.kind == LibraryKind::Element)
        editor->SetHighlightOff(OptionTicked("禁止高亮元素"), false);
    if (kind == TreeItemKind::Entry) {
        ShowEntry(area, item);
    } else if (kind == TreeItemKind::Root) {
        editor->SetText(RootNodeText(area.kind));
    } else {
        // A library node shows its record count, or the reason its library could not be opened.
        LibraryStore& store = m_data.Store(area.kind);
        editor->SetText(store.SelectLibrary(S(item->text(0)))
                            ? LibraryNodeText(area.kind, store.RecordCount())
                            : LibraryOpenFailedText(area.kind, store.LastErrorText()));
    }
    const bool element = area.kind == LibraryKind::Element && kind == TreeItemKind::Entry;
    // Only an entry whose real content is shown can be edited.
    editor->SetReadOnly(kind != TreeItemKind::Entry || area.hiddenContent || area.pagelessElement);
    // Files can be dropped only onto an editable element entry.
    editor->SetFileDropsEnabled(element && !area.pagelessElement && !area.hiddenContent);
    // Runs after ShowStateFor, so it overrides whatever that enabled.
    if (area.pagelessElement) area.toolbar->Button(kSaveButton)->setEnabled(false);
    if (area.kind == LibraryKind::Element) {
        // The panel shows for every element entry but can be changed only when its type has a
        // page.
        m_panel->setVisible(element);
        m_panel->setEnabled(element && !area.pagelessElement);
        // The type button of the panel's current type is pressed, or none for anything else.
        area.toolbar->PressTypeButton(
            element && !area.pagelessElement
                ? std::optional<int>(static_cast<int>(m_panel->CurrentType()))
                : std::nullopt);
    }
}

// Loads the entry's record into the editor, and for elements into the panel; a read failure shows
// its reason and marks the entry pageless, which keeps it read-only and unsaved.
void CorePanel::ShowEntry(Area& area, QTreeWidgetItem* item) {
    LibraryStore& store = m_data.Store(area.kind);
    const std::string library = S(LibraryTreeView::LibraryName(item));
    const int record = LibraryTreeView::RecordNumber(item);
    // Alt is read once, as the entry opens; the placeholder stays until another node is shown.
    const bool hide = m_modifiers() & Qt::AltModifier;
    if (!store.SelectLibrary(library)) {
        area.editor->SetText(LibraryOpenFailedText(area.kind, store.LastErrorText()));
        area.pagelessElement = true;
        return;
    }
    area.hiddenContent = hide;
    if (area.kind == LibraryKind::Template) {
        auto stored = store.ReadTemplateRecord(record);
        // The placeholder shows even when the record could not be read; an unread template shows
        // as empty.
        area.editor->SetText(hide ? kHiddenContent : stored ? stored->content : std::string());
        return;
    }
    auto stored = store.ReadElementRecord(record);
    if (!stored) {
        area.editor->SetText(LibraryOpenFailedText(area.kind, store.LastErrorText()));
        area.pagelessElement = true;
        return;
    }
    // Only real content shown is checked; the placeholder never switches highlighting off.
    if (!hide && stored->content.size() > kLargeTextBytes)
        area.editor->SetHighlightOff(true, false);
    area.editor->SetText(hide ? kHiddenContent : stored->content);
    // The panel shows the stored parameters on the stored type's page.
    PanelSelection selection = m_panel->SelectElement(stored->params, stored->type);
    if (!selection.shown) {
        area.pagelessElement = true;  // unknown type: left as stored, shown read-only
        return;
    }
    // Parameters the panel hands back in another form are written to the record at once, so
    // IsModified does not take them for an edit; the write's result is ignored.
    if (selection.canonicalParams)
        store.WriteTextField(kElementParamsField, *selection.canonicalParams, record);
}

// Follows the panel's preview: only an element entry showing its real content gets the text.
void CorePanel::ShowPreview(const QString& text) {
    QTreeWidgetItem* item = m_elements.tree->currentItem();
    if (!IsEntry(item) || m_elements.hiddenContent) return;
    m_elements.editor->SetText(S(text));
    m_elements.toolbar->PressTypeButton(static_cast<int>(m_panel->CurrentType()));
}

void CorePanel::AutoCheck(QTreeWidgetItem* selected) {
    QTreeWidgetItem* library = LibraryNodeOf(selected);
    if (!library) return;
    LibraryTreeView* tree = m_elements.tree;
    const std::vector<int> checked = tree->CheckedIndices();
    // AutoCheckedLibraries decides the wanted checks from the current ones and the selected
    // library's index.
    const std::vector<int> wanted = AutoCheckedLibraries(checked, tree->IndexOf(library));
    if (wanted == checked) return;
    // All current checks are cleared before the wanted ones are set, so a library in both lists
    // ends up checked.
    for (int index : checked) tree->SetNodeChecked(tree->ItemAt(index), false);
    for (int index : wanted) tree->SetNodeChecked(tree->ItemAt(index), true);
}

// An unchecked library is excluded from the index by name.
void CorePanel::OnLibraryChecked(QTreeWidgetItem* library, bool checked) {
    m_index.SetExcluded(S(library->text(0)), !checked);
    IndexChanged();
}

// ---- toolbar

void CorePanel::OnToolbarButton(Area& area, int index) {
    // Ctrl is read as the button is pressed: with 新建 it copies the shown content into the new
    // entry.
    const bool ctrl = m_modifiers() & Qt::ControlModifier;
    ContentEditor* editor = area.editor;
    switch (index) {
        case kNewButton:
            NewEntry(area.kind, ctrl);
            return;
        case kSaveButton:
            (void)SaveShownEntry(area.kind);
            return;
        case kDeleteButton:
            DeleteNode(area.kind);
            return;
        case kFindButton:
            ShowFindDialog(area.kind);
            return;
        case kPasteButton:
            editor->PasteAll();
            return;
        case kCopyButton:
            editor->CopyAll();
            FlashCaption(area.toolbar->Button(kCopyButton), QStringLiteral("完成"), kCaptionMillis);
            return;
        case kClearButton:
            // Only the editor is cleared; the record changes when the entry is saved.
            editor->SetText({});
            return;
        default:
            break;
    }
    // The template toolbar has four kind buttons; any other index does nothing.
    if (area.kind == LibraryKind::Template) {
        if (index == kFirstKindButton) editor->WrapSelection();
        if (index == kFirstKindButton + 1) editor->WrapKnownNames();
        if (index == kFirstKindButton + 2) CreateElementsFromTemplate();
        if (index == kFirstKindButton + 3) BuildElementListMenu()->popup(QCursor::pos());
        return;
    }
    // The element toolbar's kind buttons select types 0 to 4 in order: kFirstKindButton + 2
    // selects type 2.
    const int type = index - kFirstKindButton;
    if (type >= 0 && type <= 4) {
        m_panel->SelectElementType(static_cast<ElementType>(type));
        area.toolbar->PressTypeButton(type);
    }
}

FindDialog* CorePanel::ShowFindDialog(LibraryKind kind) {
    Area& area = AreaOf(kind);
    // Made once per area and kept; its callbacks capture the tree pointer, so they read the tree
    // as it is when called.
    if (!area.find) {
        LibraryTreeView* tree = area.tree;
        FindTarget target;
        target.names = [tree] { return tree->TextsInOrder(); };
        target.selected = [tree] { return tree->SelectedIndex(); };
        // Going through setCurrentItem, a selection by the dialog meets the unsaved-change rule
        // like a click.
        target.select = [tree](int index) {
            if (QTreeWidgetItem* item = tree->ItemAt(index)) tree->setCurrentItem(item);
            tree->setFocus();
        };
        target.editor = area.editor;
        area.find = new FindDialog(KindQ(kind), std::move(target), m_settings, this);
    }
    // Placed beside the panel the first time, afterwards where the user left it.
    OpenToolWindow(area.find, this);
    return area.find;
}

// ---- new, delete, rename

void CorePanel::SelectByPanel(Area& area, QTreeWidgetItem* item) {
    // Set only now: a failed action before this point must not swallow the next question.
    m_skipOnce = true;
    area.tree->setCurrentItem(item);
    // Cleared again in case no change signal came and the flag was not consumed.
    m_skipOnce = false;
}

// Adds a record at the end of the selected node's library and a node for it, then starts editing
// its label; a root or no selection makes a library instead.
void CorePanel::NewEntry(LibraryKind kind, bool copyContent) {
    Area& area = AreaOf(kind);
    // The question comes first; the selection below skips it because it has been answered.
    if (!ConfirmLeave(area)) return;
    QTreeWidgetItem* current = area.tree->currentItem();
    if (!current || LibraryTreeView::NodeKind(current) == TreeItemKind::Root) {
        NewLibrary(kind);
        return;
    }
    QTreeWidgetItem* libraryNode = LibraryNodeOf(current);
    const std::string library = S(LibraryTreeView::LibraryName(libraryNode));
    LibraryStore& store = m_data.Store(kind);
    const QString failTitle = QStringLiteral("新建") + KindQ(kind) + QStringLiteral("失败！");
    if (!store.SelectLibrary(library)) {
        CurrentPrompter().Warn(this, failTitle, Q(store.LastErrorText()));
        return;
    }
    // Only the real content of a shown entry is copied, never a help text or the placeholder.
    const bool shownEntry = IsEntry(current) && !area.hiddenContent && !area.pagelessElement;
    // With 3 records the name comes from 4, and after the add the new record is number 4.
    const std::string name = NewEntryName(kind, store.RecordCount() + 1);
    bool added = false;
    int type = 0;
    if (kind == LibraryKind::Template) {
        TemplateRecord record{name, copyContent && shownEntry ? area.editor->GetText() : ""};
        added = store.AddTemplateRecord(record);
    } else {
        // A new element takes the panel's current type and parameters, even when a library node is
        // selected.
        Result<std::string> params = m_panel->ParamsForSave();
        if (!params) {
            CurrentPrompter().Warn(this, failTitle, Q(params.Message()));
            return;
        }
        type = static_cast<int>(m_panel->CurrentType());
        ElementRecord record;
        record.name = name;
        record.type = type;
        record.params = *params;
        // Content is copied only for a text element.
        if (copyContent && shownEntry && type == 0) record.content = area.editor->GetText();
        added = store.AddElementRecord(record);
    }
    if (!added) {
        CurrentPrompter().Warn(this, failTitle, Q(store.LastErrorText()));
        return;
    }
    const int recordNumber = store.RecordCount();
    if (kind == LibraryKind::Element) {
        m_index.AddElement(library, name, type, recordNumber);
        IndexChanged();
    }
    // The node's record number is the count after the add, so the record is taken to be last.
    TreeItem item{TreeItemKind::Entry, library, name, recordNumber, type};
    QTreeWidgetItem* node = area.tree->MakeNode(item, false);
    libraryNode->addChild(node);
    libraryNode->setExpanded(true);
    SelectByPanel(area, node);
    // Editing the label at once lets the user name the entry; the new name goes through OnRenamed.
    area.tree->editItem(node);
}

// Makes a library under a name that does not exist yet, adds it to the order and saves that order,
// then adds an unchecked node under the root and starts editing its label.
void CorePanel::NewLibrary(LibraryKind kind) {
    Area& area = AreaOf(kind);
    if (!ConfirmLeave(area)) return;
    LibraryStore& store = m_data.Store(kind);
    const std::string name = NewLibraryName(
        kind, [&store](const std::string& candidate) { return store.LibraryExists(candidate); });
    const std::string_view schema =
        kind == LibraryKind::Template ? kTemplateSchema : kElementSchema;
    if (!store.CreateLibrary(name, schema)) {
        CurrentPrompter().Warn(this,
                               QStringLiteral("新建") + KindQ(kind) + QStringLiteral("库失败！"),
                               Q(store.LastErrorText()));
        return;
    }
    // The name is appended only when the order does not hold it already.
    std::vector<std::string> order = store.GetOrder();
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    store.SetOrder(order);
    (void)m_data.SaveOrder(kind);
    if (kind == LibraryKind::Element) {
        ElementIndexEntry entry;
        entry.libraryName = name;
        entry.excluded = true;  // the new node is unchecked
        m_index.AddLibrary(entry);
        IndexChanged();
    }
    // The root is the tree's first top-level item.
    QTreeWidgetItem* root = area.tree->topLevelItem(0);
    QTreeWidgetItem* node = area.tree->MakeNode({TreeItemKind::Library, name, name, 0, 0}, false);
    root->addChild(node);
    SelectByPanel(area, node);
    area.tree->editItem(node);
}

// A root or no selection does nothing; a library asks first, and entries go through DeleteEntries.
void CorePanel::DeleteNode(LibraryKind kind) {
    Area& area = AreaOf(kind);
    QTreeWidgetItem* item = area.tree->currentItem();
    if (!item || LibraryTreeView::NodeKind(item) == TreeItemKind::Root) return;
    LibraryStore& store = m_data.Store(kind);
    const std::string library = S(LibraryTreeView::LibraryName(item));
    const QString word = KindQ(kind);
    if (IsEntry(item)) {
        std::vector<QTreeWidgetItem*> entries = area.tree->SelectedEntries();
        // The multiple selection counts only when it holds the current node; otherwise only the
        // current node is deleted.
        if (std::find(entries.begin(), entries.end(), item) == entries.end()) entries = {item};
        // One entry goes without a question, as it always did; several get one question.
        if (entries.size() > 1 &&
            !CurrentPrompter().AskOkCancel(
                this, QStringLiteral("删除") + word,
                u"确定要删除选定的 " + QString::number(entries.size()) + u" 个" + word +
                    u"吗？\r\n\r\n程序关闭前，可在“删除”按钮的下拉菜单中恢复。"))
            return;
        DeleteEntries(area, entries);
        return;
    }
    // The folder is named only in the question text.
    const std::string folder = S(m_dataFolder) + "/程序数据/" + std::string(KindWord(kind)) + "库";
    if (!CurrentPrompter().AskOkCancel(this, QStringLiteral("删除") + word + QStringLiteral("库"),
                                       Q(DeleteLibraryQuestionText(kind, library, folder))))
        return;
    if (!store.DeleteLibrary(library)) {
        CurrentPrompter().Inform(
            this, QStringLiteral("删除") + word + QStringLiteral("库失败!") + Q(library),
            Q(store.LastErrorText()));
        return;
    }
    (void)m_data.SaveOrder(kind);
    if (kind == LibraryKind::Element) {
        m_index.RemoveLibrary(library);
        IndexChanged();
    }
    // The removed library's node and its children go, and the selection moves on.
    RemoveNodes(area, {item});
}

// Marks entries deleted library by library and keeps what a restore needs; a library that fails
// stops the loop, while the groups before it stay deleted and their nodes are removed.
void CorePanel::DeleteEntries(Area& area, const std::vector<QTreeWidgetItem*>& entries) {
    LibraryStore& store = m_data.Store(area.kind);
    const QString word = KindQ(area.kind);
    std::vector<QTreeWidgetItem*> removed;
    std::vector<DeletedEntry> deleted;
    // Entries come in tree order, so each library's are together: one transaction per library.
    for (std::size_t from = 0; from < entries.size();) {
        const QString library = LibraryTreeView::LibraryName(entries[from]);
        // A group runs to the next entry of another library: A1, A2, B1 give [0, 2) and [2, 3).
        std::size_t to = from;
        while (to < entries.size() && LibraryTreeView::LibraryName(entries[to]) == library) ++to;
        std::vector<DeletedEntry> group;
        std::vector<std::int64_t> bookmarks;
        bool ok = store.SelectLibrary(S(library));
        for (std::size_t i = from; ok && i < to; ++i) {
            const int record = LibraryTreeView::RecordNumber(entries[i]);
            ok = store.GoToRecord(record);
            if (!ok) break;
            DeletedEntry entry;
            entry.name = S(entries[i]->text(0));
            entry.recordNumber = record;
            entry.bookmark = store.Bookmark();  // a restore finds the record by it
            entry.libraryName = S(library);
            // An unreadable element type is stored as 0.
            if (area.kind == LibraryKind::Element)
                entry.elementType =
                    static_cast<int>(store.ReadNumberField(kElementTypeField, record).value_or(0));
            bookmarks.push_back(entry.bookmark);
            group.push_back(std::move(entry));
        }
        // Every bookmark of the group is marked in one call, after all were read.
        if (!ok || !store.MarkDeletedBookmarks(bookmarks)) {
            CurrentPrompter().Inform(
                this,
                QStringLiteral("删除") + word + QStringLiteral("失败!") + entries[from]->text(0),
                Q(store.LastErrorText()));
            break;
        }
        removed.insert(removed.end(), entries.begin() + static_cast<std::ptrdiff_t>(from),
                       entries.begin() + static_cast<std::ptrdiff_t>(to));
        std::move(group.begin(), group.end(), std::back_inserter(deleted));
        from = to;
    }
    // When the first group fails, neither the tree nor the index changes.
    if (removed.empty()) return;
    // The index and editors forget only the elements of groups that were marked.
    if (area.kind == LibraryKind::Element) RemoveFromIndex(deleted);
    // The newest first, as deleting them one after another lists them.
    area.deleted.insert(area.deleted.begin(), std::make_move_iterator(deleted.rbegin()),
                        std::make_move_iterator(deleted.rend()));
    RemoveNodes(area, removed);
}

void CorePanel::RemoveFromIndex(const std::vector<DeletedEntry>& deleted) {
    std::vector<std::size_t> candidates;  // where the editors list them, before any goes
    std::vector<std::pair<std::string, std::vector<int>>> byLibrary;
    // Consecutive entries of one library form one group, as DeleteEntries passes them.
    for (const DeletedEntry& entry : deleted) {
        if (byLibrary.empty() || byLibrary.back().first != entry.libraryName)
            byLibrary.push_back({entry.libraryName, {}});
        byLibrary.back().second.push_back(entry.recordNumber);
    }
    // All positions are taken before any removal, because each removal shifts the candidates after
    // it.
    for (const auto& [library, records] : byLibrary) {
        const std::vector<std::size_t> at = CandidatePositions(m_index, library, records);
        candidates.insert(candidates.end(), at.begin(), at.end());
    }
    for (const auto& [library, records] : byLibrary) m_index.RemoveElements(library, records);
    // Both editors get the positions as they were before the removal.
    for (Area* area : {&m_templates, &m_elements}) area->editor->ElementsRemoved(candidates);
}

// Expects at least one item; the first one's index decides where the selection goes afterwards.
void CorePanel::RemoveNodes(Area& area, const std::vector<QTreeWidgetItem*>& items) {
    const int index = area.tree->IndexOf(items.front());
    // Cleared so the unsaved-change rule never asks about a removed node.
    area.previous = nullptr;
    // The removal may move the current node; that change goes without a question.
    m_skipOnce = true;
    area.tree->RemoveNodes(items);
    m_skipOnce = false;
    // SelectionAfterRemoval picks the index from the old position and the count left.
    QTreeWidgetItem* next = area.tree->ItemAt(SelectionAfterRemoval(index, area.tree->ItemCount()));
    if (next) SelectByPanel(area, next);
}

// An empty or unchanged name does nothing; a failure tells why and leaves the node text as it was.
void CorePanel::OnRenamed(Area& area, QTreeWidgetItem* item, const QString& oldText,
                          const QString& newText) {
    if (newText.isEmpty() || newText == oldText) return;
    const std::string name = S(newText);
    Status renamed =
        IsEntry(item) ? RenameEntry(area, item, name) : RenameLibrary(area, item, name);
    if (!renamed) {
        CurrentPrompter().Warn(
            this, QStringLiteral("重命名失败："),
            QStringLiteral("将 ") + oldText + QStringLiteral(" 改成 ") + newText +
                QStringLiteral(" 失败！请检查是否存在特殊字符。\r\n\r\n") + Q(renamed.Message()));
        return;
    }
    // The node text changes only after the store accepted the name.
    area.tree->SetNodeText(item, newText);
}

Status CorePanel::RenameEntry(Area& area, QTreeWidgetItem* item, const std::string& newName) {
    LibraryStore& store = m_data.Store(area.kind);
    const std::string library = S(LibraryTreeView::LibraryName(item));
    const int record = LibraryTreeView::RecordNumber(item);
    if (!store.SelectLibrary(library)) {
        CurrentPrompter().Inform(this, QStringLiteral("核心面板"),
                                 QStringLiteral("无法打开库！") + Q(store.LastErrorText()));
        return {};  // already told; the label keeps its text
    }
    // Only the name field of the record is rewritten; the index follows for elements.
    const int nameField =
        area.kind == LibraryKind::Template ? kTemplateNameField : kElementNameField;
    if (!store.WriteTextField(nameField, newName, record))
        return Status::Failure(store.LastErrorText());
    if (area.kind == LibraryKind::Element) {
        m_index.RenameElement(library, record, newName);
        IndexChanged();
    }
    return {};
}

// The store renames first; only after it succeeds do the workspace, the deleted list, the order,
// the index and the nodes follow.
Status CorePanel::RenameLibrary(Area& area, QTreeWidgetItem* item, const std::string& newName) {
    LibraryStore& store = m_data.Store(area.kind);
    const std::string oldName = S(item->text(0));
    if (!store.RenameLibrary(oldName, newName)) return Status::Failure(store.LastErrorText());
    // The workspace notes the rename along with the store.
    m_data.NoteRename(area.kind, oldName, newName);
    // Entries deleted earlier are restored into the library under its new name.
    for (DeletedEntry& deleted : area.deleted)
        if (deleted.libraryName == oldName) deleted.libraryName = newName;
    (void)m_data.SaveOrder(area.kind);
    if (area.kind == LibraryKind::Element) {
        m_index.RenameLibrary(oldName, newName);
        IndexChanged();
    }
    // The library name kept on the library node and on each of its entries is replaced, so later
    // lookups by name find the new library.
    area.tree->SetLibraryName(item, Q(newName));
    for (int i = 0; i < item->childCount(); ++i)
        area.tree->SetLibraryName(item->child(i), Q(newName));
    return {};
}

// ---- right click

void CorePanel::OnRightClick(Area& area, const QPoint& at) {
    // The node under the cursor, else the current node; with neither, nothing happens.
    QTreeWidgetItem* item = area.tree->itemAt(at);
    if (!item) item = area.tree->currentItem();
    if (!item) return;
    const TreeItemKind kind = LibraryTreeView::NodeKind(item);
    // An entry's name goes to the clipboard inside 【 】; a root does nothing.
    if (kind == TreeItemKind::Entry) {
        QApplication::clipboard()->setText(QStringLiteral("【") + item->text(0) +
                                           QStringLiteral("】"));
    } else if (kind == TreeItemKind::Library) {
        // The file manager opens the folder holding the library's files.
        const auto path = m_data.Store(area.kind).DataFilePath(S(item->text(0)));
        // Opens the folder that holds the library's data file.
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QString::fromStdString(path.parent_path().string())));
    }
}

}  // namespace proseloom
