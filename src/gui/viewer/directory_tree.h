#pragma once

#include <QTreeWidget>
#include <string>
#include <vector>

#include "core/settings/settings_file.h"
#include "core/viewer/article_files.h"
#include "core/viewer/directory_tree.h"
#include "core/viewer/folder_actions.h"
#include "core/viewer/tree_settings.h"

class QAction;
class QMenu;

namespace proseloom {

// The folder tree of the viewer (澄岫·目录树): 桌面, 我的文档, 我的电脑, 系统夹 and 虚拟夹, folders
// read when opened, menus and F-keys to open, locate, create, rename and delete folders and to
// keep favourite folders. Its settings live in 目录树.ini in the data folder.
class DirectoryTree : public QTreeWidget {
    Q_OBJECT
public:
    // `volumes` empty: the mounted volumes of this system.
    explicit DirectoryTree(const QString& dataFolder, QWidget* parent = nullptr,
                           std::vector<Volume> volumes = {});
    ~DirectoryTree() override;

    // Finds or loads the node of a folder (a file: its folder), selects it and scrolls to it.
    // False when no root holds the path.
    bool Navigate(const std::string& path);
    // The path of the selected node; empty when none.
    std::string SelectedPath() const;
    // The node an item stands for; nullptr for the "?" placeholder.
    static const TreeNode* NodeOf(const QTreeWidgetItem* item);
    // The top-level item of a root kind, or nullptr when it is hidden.
    QTreeWidgetItem* Root(NodeKind kind) const;

    const TreeSettings& Settings() const { return m_treeSettings; }
    // Writes 目录树.ini; false when it could not be written.
    bool SaveSettings();
    // Folder deletion goes to the desktop trash unless set (tests set their own).
    void SetTrash(ArticleTrash trash) { m_trash = std::move(trash); }

    QMenu* LocalMenu() const { return m_localMenu; }
    QMenu* SpecialMenu() const { return m_specialMenu; }
    QMenu* TreeMenu() const { return m_treeMenu; }
    // Enables and shows the items of the menu for `item` as right-clicking it would.
    QMenu* PrepareMenuFor(QTreeWidgetItem* item);

signals:
    // The selected node changed to a folder (raw path bytes).
    void FolderSelected(const std::string& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenus();
    QAction* AddAction(QMenu* menu, const char* caption, QKeySequence key,
                       void (DirectoryTree::*slot)());
    void RebuildRoots();
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const TreeNode& node);
    void LoadChildren(QTreeWidgetItem* item);
    void LoadIfPlaceholder(QTreeWidgetItem* item);
    QTreeWidgetItem* FindChild(QTreeWidgetItem* item, const std::string& name);
    // Scrolls the item fully into view, also past a scroll bar that appears afterwards.
    void Reveal(QTreeWidgetItem* item);
    bool IsVirtualEntry(const QTreeWidgetItem* item) const;
    bool IsSystemEntry(const QTreeWidgetItem* item) const;
    void OnCurrentChanged(QTreeWidgetItem* item);
    void OnItemChanged(QTreeWidgetItem* item);
    void TriggerIfEnabled(QAction* action);

    // Menu actions on the selected node.
    void OpenFolder();
    void LocateFolder();
    void RenameNode();
    void NewFolder();
    void DeleteFolder();
    void RemoveVirtualFolder();
    void CopyName();
    void CopyPath();
    void RefreshChildren();
    void TickChildren();
    void AddToVirtualFolders();
    void ClearVirtualFolders();
    void About();
    void SaveNow();
    void ToggleHidden();

    SettingsFile m_file;
    TreeSettings m_treeSettings;
    TreeContext m_context;
    ProtectedFolders m_protected;
    ArticleTrash m_trash;
    bool m_quiet = false;  // no notifications, no rename handling while the tree changes itself

    QMenu* m_localMenu = nullptr;
    QMenu* m_specialMenu = nullptr;
    QMenu* m_treeMenu = nullptr;
    struct LocalItems {
        QAction* open = nullptr;
        QAction* locate = nullptr;
        QAction* rename = nullptr;
        QAction* create = nullptr;
        QAction* remove = nullptr;  // 删除
        QAction* unlist = nullptr;  // 移除
        QAction* copyName = nullptr;
        QAction* copyPath = nullptr;
        QAction* refresh = nullptr;
        QAction* tick = nullptr;
        QAction* addVirtual = nullptr;
    } m_local;
    QAction* m_clear = nullptr;
    QAction* m_refreshRoot = nullptr;
    QAction* m_about = nullptr;
    QAction* m_rebuild = nullptr;
    QList<QAction*> m_hideItems;  // 不显示的节点
};

}  // namespace proseloom
