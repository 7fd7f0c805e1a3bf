/*
 * A folder tree built lazily on a QTreeWidget, where each real row is a NodeItem carrying its
 * TreeNode. A node with subfolders gets one plain "?" child, which is swapped for the real
 * children the first time the row is expanded or navigated through. The tree settings are read
 * from a file in the data folder when the tree is made, and written back on destruction or on
 * request; toggling a hidden kind rebuilds the roots. The flag m_quiet mutes OnItemChanged and
 * OnCurrentChanged while the code itself edits rows. Keys are matched against the menu prepared
 * for the current node, so a key obeys the same enable and visible rules as the context menu.
 */
#include "gui/viewer/directory_tree.h"

#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include "core/viewer/file_list.h"
#include "core/viewer/home_trash.h"
#include "gui/common/prompter.h"
#include "gui/viewer/mounted_volumes.h"
#include "gui/viewer/tree_help_texts.h"
#include "gui/viewer/viewer_files.h"

namespace proseloom {
namespace {

// Window title, and the title of every prompt the tree shows.
const char kTitle[] = "澄岫·目录树";
QString T(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }
// Paths are raw bytes, so they are decoded with the local file-name encoding rather than as UTF-8,
// which keeps names that are not valid UTF-8 readable.
QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// An item that carries its node; the "?" placeholder is a plain item.
class NodeItem : public QTreeWidgetItem {
public:
    // Placeholders keep the default item type, so this type alone tells node rows from them.
    static constexpr int kType = QTreeWidgetItem::UserType + 1;
    explicit NodeItem(TreeNode n) : QTreeWidgetItem(kType), node(std::move(n)) {}
    TreeNode node;
};

// Any row of another type counts as a placeholder, and NodeOf returns null for it.
bool IsPlaceholder(const QTreeWidgetItem* item) { return item->type() != NodeItem::kType; }

// An unloaded node has exactly this one child. A loaded node without subfolders has none, so
// expanding it never loads again.
bool HasOnlyPlaceholder(const QTreeWidgetItem* item) {
    return item->childCount() == 1 && IsPlaceholder(item->child(0));
}

QIcon IconOf(NodeKind kind, VolumeKind volume) {
    QStyle* style = QApplication::style();
    switch (kind) {
        case NodeKind::Folder: {
            QIcon icon = style->standardIcon(QStyle::SP_DirClosedIcon);
            // The selected folder shows the open-folder picture.
            icon.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
            return icon;
        }
        case NodeKind::Desktop:
            return style->standardIcon(QStyle::SP_DesktopIcon);
        case NodeKind::Documents:
            return style->standardIcon(QStyle::SP_DirHomeIcon);
        case NodeKind::Computer:
            return style->standardIcon(QStyle::SP_ComputerIcon);
        case NodeKind::SystemVolume:
            return style->standardIcon(QStyle::SP_DriveNetIcon);
        case NodeKind::Volume:
            // AddNode passes Fixed unless a mounted volume's path matches the node, so unknown
            // volumes get the hard-disk icon.
            if (volume == VolumeKind::Optical) return style->standardIcon(QStyle::SP_DriveCDIcon);
            if (volume == VolumeKind::Removable) return style->standardIcon(QStyle::SP_DriveFDIcon);
            return style->standardIcon(QStyle::SP_DriveHDIcon);
        case NodeKind::SystemFolders:
            return style->standardIcon(QStyle::SP_DirLinkIcon);
        case NodeKind::VirtualFolders:
            return style->standardIcon(QStyle::SP_FileDialogContentsView);
        case NodeKind::Entry:
            return style->standardIcon(QStyle::SP_DirLinkOpenIcon);
    }
    // Reached only for a kind the switch does not name.
    return {};
}

// The three roots that stand for no single folder: they get no check box, use the special menu and
// never emit FolderSelected.
bool IsSpecialRoot(NodeKind kind) {
    return kind == NodeKind::Computer || kind == NodeKind::SystemFolders ||
           kind == NodeKind::VirtualFolders;
}

}  // namespace

DirectoryTree::DirectoryTree(const QString& dataFolder, QWidget* parent,
                             std::vector<Volume> volumes)
    : QTreeWidget(parent), m_trash(&MoveToHomeTrash) {
    setObjectName(QStringLiteral("DirectoryTree"));
    setWindowTitle(T(kTitle));
    setHeaderHidden(true);
    setMouseTracking(true);                              // the node under the mouse is highlighted
    setEditTriggers(QAbstractItemView::NoEditTriggers);  // F2 and 改名 start editing
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // Scrolling by whole rows counts a row cut by the bottom edge as shown.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    const std::string folder = dataFolder.toStdString();
    // The file must be open before the settings are read from it, and the settings must be read
    // before BuildMenus, which copies the hide flags into its check items.
    m_file.Open(TreeSettingsPath(folder));
    m_treeSettings = LoadTreeSettings(m_file, folder);
    // An empty volume list means the mounted volumes are read from the system.
    if (volumes.empty()) volumes = MountedVolumes();
    m_context = MakeTreeContext(CurrentUserEnvironment(), std::move(volumes), folder);
    // Protected folders are handed to RenameFolder and TrashFolder, which receive them with every
    // rename and delete.
    m_protected = ProtectedFoldersOf(m_context);
    BuildMenus();
    // Expanding a row that still holds only the placeholder replaces it with the real children.
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { LoadIfPlaceholder(item); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnCurrentChanged(item); });
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { OnItemChanged(item); });
    // Runs last because it needs the context, the settings and the connections. No row is current
    // yet, so no path is navigated to.
    RebuildRoots();
}

// The result of the save is dropped here; SaveNow is the path that reports it.
DirectoryTree::~DirectoryTree() { SaveSettings(); }

bool DirectoryTree::SaveSettings() { return SaveTreeSettings(m_file, m_treeSettings); }

// The pointer points into the row, so it stays valid only until that row is deleted or taken out
// with its siblings.
const TreeNode* DirectoryTree::NodeOf(const QTreeWidgetItem* item) {
    if (!item || IsPlaceholder(item)) return nullptr;
    return &static_cast<const NodeItem*>(item)->node;
}

// The first top-level row of the kind, or null when RootNodes left that root out, for instance
// because it is hidden.
QTreeWidgetItem* DirectoryTree::Root(NodeKind kind) const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (NodeOf(topLevelItem(i))->kind == kind) return topLevelItem(i);
    return nullptr;
}

// Empty when there is no current row or it is a placeholder.
std::string DirectoryTree::SelectedPath() const {
    const TreeNode* node = NodeOf(currentItem());
    return node ? node->path : std::string();
}

// --- building ----------------------------------------------------------------------------------

QTreeWidgetItem* DirectoryTree::AddNode(QTreeWidgetItem* parent, const TreeNode& node) {
    auto* item = new NodeItem(node);
    item->setText(0, Q(node.text));
    item->setToolTip(0, PathText(node.path));
    // The volume kind is found by exact equality of the mount path with the node's path; it only
    // affects the icon of Volume nodes.
    VolumeKind volume = VolumeKind::Fixed;
    for (const Volume& v : m_context.volumes)
        if (v.mountPath == node.path) volume = v.kind;
    item->setIcon(0, IconOf(node.kind, volume));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!IsSpecialRoot(node.kind)) flags |= Qt::ItemIsUserCheckable;  // those refuse a tick
    item->setFlags(flags);
    if (!IsSpecialRoot(node.kind)) item->setCheckState(0, Qt::Unchecked);
    // A plain item with text "?" stands for the unread subfolders until LoadChildren replaces it.
    if (node.hasSubfolders) item->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("?")}));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

void DirectoryTree::RebuildRoots() {
    // Taken before clear() deletes the rows, so the same folder can be selected again afterwards.
    const std::string remembered = SelectedPath();
    // Keeps the row changes made by clearing and rebuilding from emitting FolderSelected.
    m_quiet = true;
    clear();
    for (const TreeNode& root : RootNodes(m_context, m_treeSettings)) {
        QTreeWidgetItem* item = AddNode(nullptr, root);
        // The Computer root is loaded at once, because Navigate looks for volume rows among its
        // children.
        if (root.kind == NodeKind::Computer) {
            LoadChildren(item);
            item->setExpanded(true);
        }
    }
    m_quiet = false;
    // Runs with m_quiet already false, so reaching the folder emits FolderSelected. A remembered
    // path that is empty or not absolute is not looked up again.
    if (!remembered.empty() && remembered.front() == '/') Navigate(remembered);
    // The existing note holds; the same trim follows RefreshChildren.
    malloc_trim(0);  // a rebuilt tree leaves much freed memory behind
}

void DirectoryTree::LoadChildren(QTreeWidgetItem* item) {
    const TreeNode* node = NodeOf(item);
    if (!node) return;
    // The caller's value is restored afterwards rather than false, so a load inside RebuildRoots
    // stays quiet until RebuildRoots itself ends.
    const bool quiet = m_quiet;
    m_quiet = true;
    // Painting is held off while the children are added, then turned back on.
    setUpdatesEnabled(false);
    // Drops the placeholder, or children read earlier, before the fresh list is added.
    qDeleteAll(item->takeChildren());
    const TreeNode parent = *node;
    for (const TreeNode& child : ChildNodes(parent, m_context, m_treeSettings))
        AddNode(item, child);
    setUpdatesEnabled(true);
    m_quiet = quiet;
}

void DirectoryTree::LoadIfPlaceholder(QTreeWidgetItem* item) {
    if (HasOnlyPlaceholder(item)) LoadChildren(item);
}

// Matches the raw folder name, not the shown text, and only among Folder nodes; placeholders are
// skipped because NodeOf is null for them.
QTreeWidgetItem* DirectoryTree::FindChild(QTreeWidgetItem* item, const std::string& name) {
    for (int i = 0; i < item->childCount(); ++i) {
        const TreeNode* child = NodeOf(item->child(i));
        if (child && child->kind == NodeKind::Folder && child->name == name) return item->child(i);
    }
    return nullptr;
}

// --- navigating --------------------------------------------------------------------------------

bool DirectoryTree::Navigate(const std::string& given) {
    std::string path = TrimTrailingSlashes(given);
    // A regular file stands for the folder it lies in.
    if (IsRegularFile(path)) path = ParentOf(path);
    // A path equal to the current row or one of its ancestors is selected directly, without
    // building a route; the Computer root never matches.
    for (QTreeWidgetItem* item = currentItem(); item; item = item->parent()) {
        const TreeNode* node = NodeOf(item);
        if (node && node->path == path && node->kind != NodeKind::Computer) {
            setCurrentItem(item);
            Reveal(item);
            return true;
        }
    }
    // No route means the path lies under no root the tree shows, and nothing changes.
    const std::optional<TreeRoute> route = RouteTo(path, m_context, m_treeSettings);
    if (!route) return false;
    QTreeWidgetItem* current = nullptr;
    // Desktop and Documents are roots of their own; any other path starts at the Computer child
    // whose path equals the mount path of the route's volume.
    if (route->root == NodeKind::Desktop || route->root == NodeKind::Documents) {
        current = Root(route->root);
    } else if (QTreeWidgetItem* computer = Root(NodeKind::Computer)) {
        const std::string& mount = m_context.volumes[route->volume].mountPath;
        for (int i = 0; i < computer->childCount() && !current; ++i)
            if (NodeOf(computer->child(i))->path == mount) current = computer->child(i);
    }
    if (!current) return false;
    std::string base = route->base;
    for (const std::string& component : route->components) {
        const std::string next = JoinPath(base, component);
        // A component that is no longer a folder beeps and ends the walk. The deepest row reached
        // is still selected and true returned: for the components a, b, c where b is missing, the
        // row of a is selected.
        if (!IsFolder(next)) {
            QApplication::beep();
            break;
        }
        // Loaded before the search, so FindChild sees the real children. This also avoids adding a
        // row next to the placeholder, which would keep the others from ever loading.
        LoadIfPlaceholder(current);
        QTreeWidgetItem* child = FindChild(current, component);
        if (!child) {  // a folder the mask hides, or one made since
            TreeNode node;
            node.kind = NodeKind::Folder;
            node.name = component;
            node.text = DisplayNameOf(component);
            node.path = next;
            node.hasSubfolders = HasSubfolders(next);
            m_quiet = true;
            child = AddNode(current, node);
            m_quiet = false;
        }
        // The children are already loaded, so the itemExpanded handler finds no placeholder and
        // leaves them alone.
        current->setExpanded(true);
        current = child;
        base = next;
    }
    setCurrentItem(current);
    Reveal(current);
    return true;
}

// Scrolls the row into view now and again once queued events have run.
void DirectoryTree::Reveal(QTreeWidgetItem* item) {
    scrollToItem(item);
    // A scroll bar that the new rows call for is shown only once queued events ran, and then
    // covers the bottom row: scroll again after it.
    QTimer::singleShot(0, this, [this, index = QPersistentModelIndex(indexFromItem(item))] {
        // The persistent index turns invalid if the row was deleted before the timer fired, and
        // then nothing is scrolled.
        if (index.isValid()) scrollTo(index);
    });
}

void DirectoryTree::OnCurrentChanged(QTreeWidgetItem* item) {
    const TreeNode* node = NodeOf(item);
    // Only real nodes with a path are reported, and only outside the code's own changes.
    if (m_quiet || !node || IsSpecialRoot(node->kind) || node->path.empty()) return;
    emit FolderSelected(node->path);
}

// --- menus -------------------------------------------------------------------------------------

QAction* DirectoryTree::AddAction(QMenu* menu, const char* caption, QKeySequence key,
                                  void (DirectoryTree::*slot)()) {
    QAction* action = menu->addAction(T(caption));
    // Object names equal the captions, so every action can be found by name.
    action->setObjectName(T(caption));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);  // the keys are read in keyPressEvent
    }
    // Each action calls its slot whether chosen in a menu or through TriggerIfEnabled.
    connect(action, &QAction::triggered, this, slot);
    return action;
}

// Local keys and special-root keys overlap: Delete, F8 and F1 run different slots depending on
// which menu PrepareMenuFor picks for the current node.
void DirectoryTree::BuildMenus() {
    m_localMenu = new QMenu(T("本地"), this);
    m_localMenu->setObjectName(T("本地"));
    m_local.open = AddAction(m_localMenu, "打开", Qt::Key_F4, &DirectoryTree::OpenFolder);
    m_local.locate = AddAction(m_localMenu, "定位", Qt::Key_F3, &DirectoryTree::LocateFolder);
    m_local.rename = AddAction(m_localMenu, "改名", Qt::Key_F2, &DirectoryTree::RenameNode);
    m_local.create = AddAction(m_localMenu, "新建", Qt::Key_F1, &DirectoryTree::NewFolder);
    m_local.remove = AddAction(m_localMenu, "删除", Qt::Key_Delete, &DirectoryTree::DeleteFolder);
    m_local.unlist =
        AddAction(m_localMenu, "移除", Qt::Key_Insert, &DirectoryTree::RemoveVirtualFolder);
    m_localMenu->addSeparator();
    m_local.copyName = AddAction(m_localMenu, "复制名称", Qt::Key_F6, &DirectoryTree::CopyName);
    m_local.copyPath = AddAction(m_localMenu, "复制路径", Qt::Key_F7, &DirectoryTree::CopyPath);
    m_local.refresh =
        AddAction(m_localMenu, "刷新子目录", Qt::Key_F8, &DirectoryTree::RefreshChildren);
    // No key: batch ticking runs only from the menu.
    m_local.tick = AddAction(m_localMenu, "批量打勾", {}, &DirectoryTree::TickChildren);
    m_local.addVirtual =
        AddAction(m_localMenu, "加入虚拟夹", Qt::Key_F9, &DirectoryTree::AddToVirtualFolders);

    m_specialMenu = new QMenu(T("特殊夹"), this);
    m_specialMenu->setObjectName(T("特殊夹"));
    // Delete on a special root clears the virtual folders; PrepareMenuFor hides this action on the
    // other two roots, and a hidden action is never triggered by its key.
    m_clear = AddAction(m_specialMenu, "清空", Qt::Key_Delete, &DirectoryTree::ClearVirtualFolders);
    m_refreshRoot = AddAction(m_specialMenu, "刷新", Qt::Key_F8, &DirectoryTree::RefreshChildren);
    m_about = AddAction(m_specialMenu, "关于", Qt::Key_F1, &DirectoryTree::About);

    m_treeMenu = new QMenu(T("目录树"), this);
    m_treeMenu->setObjectName(T("目录树"));
    // F12 is checked first in keyPressEvent, so it works on every node.
    m_rebuild = AddAction(m_treeMenu, "重建目录树", Qt::Key_F12, &DirectoryTree::RebuildRoots);
    QMenu* hidden = m_treeMenu->addMenu(T("不显示的节点"));
    hidden->setObjectName(T("不显示的节点"));
    // The order must match the flags array in ToggleHidden, which pairs each check item with its
    // flag by index.
    const std::pair<const char*, bool> hides[] = {
        {"我的文档", m_treeSettings.hideDocuments},    {"系统夹", m_treeSettings.hideSystemFolders},
        {"虚拟夹", m_treeSettings.hideVirtualFolders}, {"隐藏文件夹", m_treeSettings.hideHidden},
        {"系统文件夹", m_treeSettings.hideSystem},     {"只读文件夹", m_treeSettings.hideReadOnly}};
    for (auto [caption, checked] : hides) {
        QAction* item = AddAction(hidden, caption, {}, &DirectoryTree::ToggleHidden);
        item->setCheckable(true);
        item->setChecked(checked);
        m_hideItems.push_back(item);
    }
    // This action sits in the tree menu and has no key.
    AddAction(m_treeMenu, "立即保存目录树配置", {}, &DirectoryTree::SaveNow);
}

// Only an Entry directly under the VirtualFolders root; Entry rows anywhere else count as system
// entries.
bool DirectoryTree::IsVirtualEntry(const QTreeWidgetItem* item) const {
    const TreeNode* node = NodeOf(item);
    return node && node->kind == NodeKind::Entry && item->parent() &&
           NodeOf(item->parent())->kind == NodeKind::VirtualFolders;
}

bool DirectoryTree::IsSystemEntry(const QTreeWidgetItem* item) const {
    const TreeNode* node = NodeOf(item);
    return node && node->kind == NodeKind::Entry && !IsVirtualEntry(item);
}

// Sets the enabled and visible state of the chosen menu's actions and returns it. Both the context
// menu and keyPressEvent call it, so keys follow the same rules.
QMenu* DirectoryTree::PrepareMenuFor(QTreeWidgetItem* item) {
    const TreeNode* node = NodeOf(item);
    if (!node) return m_treeMenu;
    if (IsSpecialRoot(node->kind)) {
        // The About caption names the root it was opened on.
        m_about->setText(T("关于 ") + Q(node->text));
        m_clear->setVisible(node->kind == NodeKind::VirtualFolders);
        return m_specialMenu;
    }
    const NodeKind kind = node->kind;
    const bool rootFolder = kind == NodeKind::Desktop || kind == NodeKind::Documents;
    const bool volume = kind == NodeKind::Volume || kind == NodeKind::SystemVolume;
    const bool virtualEntry = IsVirtualEntry(item);
    const bool systemEntry = IsSystemEntry(item);
    // A virtual-folder entry stands for a folder the user kept, often the data folder itself.
    m_local.remove->setEnabled(!rootFolder && !volume && !systemEntry && !virtualEntry);
    m_local.unlist->setVisible(virtualEntry);
    // Volumes keep 改名 enabled so RenameNode can warn that a volume label is not changed.
    m_local.rename->setEnabled(!rootFolder && !systemEntry);
    // An entry cannot be added to the virtual folders a second time.
    m_local.addVirtual->setEnabled(!virtualEntry);
    return m_localMenu;
}

void DirectoryTree::contextMenuEvent(QContextMenuEvent* event) {
    QTreeWidgetItem* item = itemAt(event->pos());
    // A click on a placeholder acts on the folder that holds it.
    if (item && IsPlaceholder(item)) item = item->parent();
    // Making the row current first emits FolderSelected for it.
    if (item) setCurrentItem(item);
    QMenu* menu = item ? PrepareMenuFor(item) : m_treeMenu;
    // The menu opens 20 pixels below the pointer.
    menu->popup(event->globalPos() + QPoint(0, 20));
}

// Both checks are needed because hidden actions such as 移除 and 清空 share keys with visible ones.
void DirectoryTree::TriggerIfEnabled(QAction* action) {
    if (action->isEnabled() && action->isVisible()) action->trigger();
}

void DirectoryTree::keyPressEvent(QKeyEvent* event) {
    // While a name is being typed, every key, F2 and Delete too, goes to the editor.
    if (state() == QAbstractItemView::EditingState) return QTreeWidget::keyPressEvent(event);
    // Modifiers are part of the sequence, so Ctrl+F2 does not match F2.
    const QKeySequence key(event->key() | event->modifiers());
    if (key == m_rebuild->shortcut()) return m_rebuild->trigger();  // on every node
    QTreeWidgetItem* item = currentItem();
    if (item && NodeOf(item)) {
        QMenu* menu = PrepareMenuFor(item);
        for (QAction* action : menu->actions()) {
            // The first matching action wins; actions without a key are skipped.
            if (!action->shortcut().isEmpty() && action->shortcut() == key) {
                // A matched key is used up even when its action is disabled or hidden, so it never
                // reaches the default handling.
                TriggerIfEnabled(action);
                return;
            }
        }
    }
    // Unmatched keys keep the usual tree navigation.
    QTreeWidget::keyPressEvent(event);
}

// --- actions -----------------------------------------------------------------------------------

void DirectoryTree::OpenFolder() {
    const std::string path = SelectedPath();
    // Opened with the desktop's default handler for folders.
    if (!path.empty()) QDesktopServices::openUrl(QUrl::fromLocalFile(PathText(path)));
}

void DirectoryTree::LocateFolder() {
    const std::string path = SelectedPath();
    if (path.empty()) return;
    ShowInFileManager(path);
}

void DirectoryTree::RenameNode() {
    QTreeWidgetItem* item = currentItem();
    const TreeNode* node = NodeOf(item);
    if (!node) return;
    if (node->kind == NodeKind::Volume || node->kind == NodeKind::SystemVolume) {
        CurrentPrompter().Warn(this, T(kTitle),
                               T("不能更改卷标：本程序不更改磁盘分区的名称，请用系统的磁盘工具。"));
        return;
    }
    // Only folders and virtual entries can be renamed; other kinds return silently.
    if (node->kind != NodeKind::Folder && !IsVirtualEntry(item)) return;
    // Changing the flags emits itemChanged, which OnItemChanged would otherwise take for a
    // finished edit.
    m_quiet = true;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_quiet = false;
    // When editing ends, itemChanged runs OnItemChanged with the typed text.
    editItem(item);
}

// Runs after an edit and after every tick of a check box; a tick leaves the text unchanged, so a
// folder takes the branch that restores the shown text.
void DirectoryTree::OnItemChanged(QTreeWidgetItem* item) {
    if (m_quiet || !NodeOf(item)) return;
    auto* nodeItem = static_cast<NodeItem*>(item);
    TreeNode& node = nodeItem->node;
    const QString typed = item->text(0).trimmed();
    m_quiet = true;
    // The editable flag is removed again, so only RenameNode starts an edit.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (IsVirtualEntry(item)) {
        // The number is 1-based, hence the number - 1. The shown text is rebuilt from the record,
        // so the row shows what the record made of the typed name.
        RenameVirtualFolder(m_treeSettings, node.number, typed.toStdString());
        node.text = VirtualFolderText(m_treeSettings.virtualFolders[node.number - 1]);
        item->setText(0, Q(node.text));
    } else if (node.kind == NodeKind::Folder && !typed.isEmpty() && typed != Q(node.text)) {
        const Result<std::string> renamed =
            RenameFolder(node.path, typed.toStdString(), m_protected);
        if (renamed) {
            // The path, name and text are all taken from the path the rename returned.
            node.path = *renamed;
            node.name = NameOf(*renamed);
            node.text = DisplayNameOf(node.name);
            item->setToolTip(0, PathText(node.path));
            // The paths below it changed: read them again when opened.
            qDeleteAll(item->takeChildren());
            if (HasSubfolders(node.path))
                item->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("?")}));
        } else {
            // The old text comes back before the warning, and the flag is cleared here because
            // this return skips the reset at the end.
            item->setText(0, Q(node.text));
            m_quiet = false;
            CurrentPrompter().Warn(this, T(kTitle), T("改名失败！") + Q(renamed.Message()));
            return;
        }
    } else {
        item->setText(0, Q(node.text));
    }
    m_quiet = false;
}

void DirectoryTree::NewFolder() {
    QTreeWidgetItem* item = currentItem();
    const TreeNode* node = NodeOf(item);
    if (!node || IsSpecialRoot(node->kind)) return;
    // Loaded before the new folder is added: a row added next to the placeholder would make
    // HasOnlyPlaceholder false, and the existing subfolders would never load.
    LoadIfPlaceholder(item);
    // Returns the new folder's name, which is joined to the parent path below.
    const Result<std::string> created = CreateNumberedFolder(node->path);
    if (!created) {
        CurrentPrompter().Warn(this, T(kTitle), T("创建目录失败！请确保磁盘可写。"));
        return;
    }
    TreeNode folder;
    folder.kind = NodeKind::Folder;
    folder.name = *created;
    folder.text = DisplayNameOf(folder.name);
    folder.path = JoinPath(node->path, folder.name);
    m_quiet = true;
    QTreeWidgetItem* child = AddNode(item, folder);
    m_quiet = false;
    item->setExpanded(true);
    setCurrentItem(child);
    scrollToItem(child);
    // The new folder goes straight into editing so it can be named.
    RenameNode();
}

void DirectoryTree::DeleteFolder() {
    QTreeWidgetItem* item = currentItem();
    const TreeNode* node = NodeOf(item);
    if (!node || node->kind != NodeKind::Folder) return;
    const std::string path = node->path;
    if (!CurrentPrompter().AskOkCancel(
            this, T(kTitle), T("确定要删除文件夹 ") + Q(node->text) + T(" 吗？（移到回收站）")))
        return;
    TrashOutcome outcome = TrashFolder(path, m_protected, m_trash);
    // Without a usable trash, a second question offers permanent deletion.
    if (outcome.verdict == TrashVerdict::NoTrash) {
        if (!CurrentPrompter().AskOkCancel(
                this, T(kTitle),
                T("无法移到回收站：") + PathText(path) +
                    T("\r\n\r\n要永久删除这个文件夹和其中的全部内容吗？删除后不可恢复！")))
            return;
        const Status deleted = DeleteForGood(path);
        // A successful permanent delete counts as Moved, so both ways share the row removal below.
        outcome = deleted ? TrashOutcome{TrashVerdict::Moved, {}}
                          : TrashOutcome{TrashVerdict::Failed, deleted.Message()};
    }
    if (outcome.verdict != TrashVerdict::Moved) {
        CurrentPrompter().Warn(
            this, T(kTitle), T("删除失败！") + PathText(path) + T("\r\n\r\n") + Q(outcome.message));
        return;
    }
    // Deleting the row removes it, and its children, from the tree.
    delete item;
}

void DirectoryTree::RemoveVirtualFolder() {
    QTreeWidgetItem* item = currentItem();
    if (!IsVirtualEntry(item)) return;
    const TreeNode& node = *NodeOf(item);
    const QString question =
        T("确定要移除虚拟子夹<") + Q(node.text) + T(">吗？\r\n\r\n虚拟子夹对应路径：") +
        PathText(node.path) +
        T("\r\n\r\n注：此操作不是删除虚拟子夹对应的文件夹，而仅是移除该项目在目录树"
          "中的显示而已");
    if (!CurrentPrompter().AskOkCancel(this, T(kTitle), question)) return;
    // Qualified, because the member of the same name would be called otherwise. Only the record
    // goes; the folder on disk stays.
    proseloom::RemoveVirtualFolder(m_treeSettings, node.number);
    delete item;
}

void DirectoryTree::ClearVirtualFolders() {
    QTreeWidgetItem* root = currentItem();
    const TreeNode* node = NodeOf(root);
    if (!node || node->kind != NodeKind::VirtualFolders) return;
    if (!CurrentPrompter().AskOkCancel(this, T(kTitle),
                                       T("确实要清空（全部删除）下级项目吗？请慎重选择！！\r\n\r\n"
                                         "当清空后，后悔时，可强制结束本程序进程，"
                                         "如此便不会保存配置，下次重新启动程序即可恢复上次配置。")))
        return;
    // Records and rows both go now, but the file changes only when the settings are saved.
    m_treeSettings.virtualFolders.clear();
    qDeleteAll(root->takeChildren());
}

void DirectoryTree::CopyName() {
    // Copies the shown text, not the raw name, and works on the special roots too.
    if (QTreeWidgetItem* item = currentItem()) QApplication::clipboard()->setText(item->text(0));
}

void DirectoryTree::CopyPath() {
    const std::string path = SelectedPath();
    if (!path.empty()) QApplication::clipboard()->setText(PathText(path));
}

void DirectoryTree::RefreshChildren() {
    QTreeWidgetItem* item = currentItem();
    if (!NodeOf(item)) return;
    // Reloads even loaded children, so every row below comes back collapsed.
    LoadChildren(item);
    item->setExpanded(true);
    scrollToItem(item);
    malloc_trim(0);
}

void DirectoryTree::TickChildren() {
    QTreeWidgetItem* item = currentItem();
    if (!NodeOf(item)) return;
    LoadIfPlaceholder(item);
    // Only children with a check box are ticked; the ticks are not quiet, so each runs
    // OnItemChanged.
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->flags() & Qt::ItemIsUserCheckable)
            item->child(i)->setCheckState(0, Qt::Checked);
    item->setExpanded(true);
}

void DirectoryTree::AddToVirtualFolders() {
    QTreeWidgetItem* item = currentItem();
    const TreeNode* node = NodeOf(item);
    if (!node || IsSpecialRoot(node->kind) || IsVirtualEntry(item)) return;
    // The number is 1-based. The record is added even when the VirtualFolders root is hidden, and
    // then no row is shown.
    const int number = AddVirtualFolder(m_treeSettings, node->path);
    QTreeWidgetItem* root = Root(NodeKind::VirtualFolders);
    if (!root) return;
    QTreeWidgetItem* entry = nullptr;
    // An unloaded root is loaded with every record, the new one among them. Adding a single row
    // beside the placeholder would keep the other records from ever loading.
    if (HasOnlyPlaceholder(root)) {
        LoadChildren(root);  // reads the new record with the others
        for (int i = 0; i < root->childCount() && !entry; ++i)
            if (NodeOf(root->child(i))->number == number) entry = root->child(i);
    } else {
        // A loaded root only gets a row for the new record.
        const VirtualFolder& record = m_treeSettings.virtualFolders[number - 1];
        TreeNode made;
        made.kind = NodeKind::Entry;
        made.text = VirtualFolderText(record);
        made.path = record.path;
        made.number = number;
        made.hasSubfolders = HasSubfolders(record.path);
        m_quiet = true;
        entry = AddNode(root, made);
        m_quiet = false;
    }
    if (!entry) return;
    root->setExpanded(true);
    setCurrentItem(entry);
    scrollToItem(entry);
    // The new entry goes straight into editing so it can be given a name.
    RenameNode();
}

void DirectoryTree::About() {
    const TreeNode* node = NodeOf(currentItem());
    if (!node) return;
    // Any kind other than these two gets the virtual-folder text; About is offered only on the
    // three special roots.
    const char* text = node->kind == NodeKind::Computer        ? kAboutComputer
                       : node->kind == NodeKind::SystemFolders ? kAboutSystemFolders
                                                               : kAboutVirtualFolders;
    CurrentPrompter().Inform(this, T(kTitle), T(text));
}

void DirectoryTree::SaveNow() {
    // A failed save shows the file's last error.
    if (SaveSettings())
        CurrentPrompter().Inform(this, T(kTitle), T("保存配置完毕！"));
    else
        CurrentPrompter().Warn(this, T(kTitle), T("保存配置失败！") + Q(m_file.LastError()));
}

void DirectoryTree::ToggleHidden() {
    bool* flags[] = {&m_treeSettings.hideDocuments,      &m_treeSettings.hideSystemFolders,
                     &m_treeSettings.hideVirtualFolders, &m_treeSettings.hideHidden,
                     &m_treeSettings.hideSystem,         &m_treeSettings.hideReadOnly};
    // Every flag is read back from its check item by index, and the rebuild then selects the
    // remembered folder again if it can still be reached.
    for (int i = 0; i < m_hideItems.size(); ++i) *flags[i] = m_hideItems[i]->isChecked();
    RebuildRoots();
}

}  // namespace proseloom
