#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <array>
#include <string>
#include <vector>

#include "core/library/tree_order.h"

namespace proseloom {

// One library tree of the core panel (模板树型框 / 元素树型框): root, library and entry nodes in
// tree order. Only element library nodes carry a check box. Items are addressed by their tree-order
// index (the root is 0), the form the settings file keeps.
class LibraryTreeView : public QTreeWidget {
    Q_OBJECT

public:
    LibraryTreeView(LibraryKind kind, QWidget* parent = nullptr);

    LibraryKind Kind() const { return m_kind; }

    // Shows tree in one pass (large libraries would otherwise take seconds): checked, expanded and
    // selected are saved item indices; an empty expanded list counts as {1}, an empty checked
    // list as {1}.
    void Fill(const LibraryTree& tree, const std::vector<int>& checked,
              const std::vector<int>& expanded, int selected);

    // Tree-order index of item, or -1.
    int IndexOf(const QTreeWidgetItem* item) const;
    // The item at a tree-order index, or nullptr.
    QTreeWidgetItem* ItemAt(int index) const;
    int SelectedIndex() const;
    // Number of nodes, the root included.
    int ItemCount() const;
    // Every node's text in tree order (one walk: the find dialog searches 100,000 names).
    std::vector<std::string> TextsInOrder() const;
    // Indices of the checked library nodes / the expanded nodes, in tree order.
    std::vector<int> CheckedIndices() const;
    std::vector<int> ExpandedIndices() const;

    // What a node is and where its record lives.
    static TreeItemKind NodeKind(const QTreeWidgetItem* item);
    static QString LibraryName(const QTreeWidgetItem* item);
    static int RecordNumber(const QTreeWidgetItem* item);

    // Nodes made from a tree item (library nodes of the element tree get a check box).
    QTreeWidgetItem* MakeNode(const TreeItem& item, bool checked) const;
    // Changes a label without reporting a rename.
    void SetNodeText(QTreeWidgetItem* item, const QString& text);
    void SetLibraryName(QTreeWidgetItem* item, const QString& library);
    // Checks or unchecks a library node of the element tree (reported like a click).
    void SetNodeChecked(QTreeWidgetItem* item, bool checked);
    // The selected entry nodes in tree order (Shift and Ctrl select several).
    std::vector<QTreeWidgetItem*> SelectedEntries() const;
    // Adds entry nodes under a library node in record order, where the store keeps them (restored
    // entries go back to their places, new ones to the end).
    void AddEntryNodes(QTreeWidgetItem* library, QList<QTreeWidgetItem*> nodes);
    // Deletes these nodes; a parent losing many children is rebuilt once instead of shifting
    // its list for every one.
    void RemoveNodes(const std::vector<QTreeWidgetItem*>& nodes);

signals:
    // A label edit ended with a new text; the label shows the old text until the owner calls
    // SetNodeText.
    void nodeRenamed(QTreeWidgetItem* item, const QString& oldText, const QString& newText);
    // A library node's check box changed (element tree).
    void libraryCheckChanged(QTreeWidgetItem* library, bool checked);

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);
    // Calls fn on every item in tree order with its index; stops when fn returns false.
    template <typename Fn>
    void Walk(Fn fn) const;

    LibraryKind m_kind;
    bool m_filling = false;
    std::array<QIcon, 3> m_icons;  // root, library, entry
};

}  // namespace proseloom
