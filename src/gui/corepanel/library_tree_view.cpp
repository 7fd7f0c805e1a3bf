/*
 * Shows one library tree as a three-level QTreeWidget of root, library and entry nodes, and maps
 * nodes to tree-order indices: the root is 0, then each library followed by its entries. Each node
 * keeps its kind, library name, record number, last accepted label and last reported check state
 * in item data roles. Fill builds the whole tree from a flat TreeItem list in one pass. IndexOf,
 * ItemAt and ItemCount count by child counts, while Walk visits every node for the queries that
 * need each one. OnItemChanged, muted by m_filling, turns Qt's itemChanged into nodeRenamed or
 * libraryCheckChanged, and AddEntryNodes and RemoveNodes change a library's children in bulk.
 */
#include "gui/corepanel/library_tree_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace proseloom {

namespace {

// TextRole holds the last accepted label and CheckedRole the last reported check state;
// OnItemChanged compares against them to learn what changed.
enum Role { KindRole = Qt::UserRole, LibraryRole, RecordRole, CheckedRole, TextRole };

// Linear search, called once per tree item during Fill.
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

LibraryTreeView::LibraryTreeView(LibraryKind kind, QWidget* parent)
    : QTreeWidget(parent), m_kind(kind) {
    // One icon object per kind, shared by every node: a fresh icon per node would decode its
    // picture again for each of 100,000 rows.
    m_icons = {style()->standardIcon(QStyle::SP_DriveHDIcon),
               style()->standardIcon(QStyle::SP_DirIcon),
               style()->standardIcon(QStyle::SP_FileIcon)};
    const bool templates = kind == LibraryKind::Template;
    setObjectName(templates ? QStringLiteral("模板树型框") : QStringLiteral("元素树型框"));
    setAccessibleName(templates ? QStringLiteral("模板树") : QStringLiteral("元素树"));
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);  // row heights are not measured one by one: 100,000 rows stay fast
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts by the edit key or a click on an already selected node; MakeNode leaves the
    // root without ItemIsEditable.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // itemChanged also fires during Fill and from SetNodeText; OnItemChanged drops those calls
    // while m_filling is set.
    connect(this, &QTreeWidget::itemChanged, this, &LibraryTreeView::OnItemChanged);
}

// The kind value indexes m_icons, so it must be 0, 1 or 2 in the order root, library, entry.
QTreeWidgetItem* LibraryTreeView::MakeNode(const TreeItem& item, bool checked) const {
    auto* node = new QTreeWidgetItem;
    node->setText(0, QString::fromStdString(item.text));
    // The accepted label starts equal to the shown one, so only a later edit makes them differ.
    node->setData(0, TextRole, node->text(0));
    node->setIcon(0, m_icons[static_cast<int>(item.kind)]);
    node->setData(0, KindRole, static_cast<int>(item.kind));
    node->setData(0, LibraryRole, QString::fromStdString(item.libraryName));
    node->setData(0, RecordRole, item.recordNumber);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (item.kind != TreeItemKind::Root) flags |= Qt::ItemIsEditable;
    // CheckedRole starts equal to the box, so OnItemChanged reports only later changes of it.
    if (item.kind == TreeItemKind::Library && m_kind == LibraryKind::Element) {
        flags |= Qt::ItemIsUserCheckable;
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        node->setData(0, CheckedRole, checked);
    }
    node->setFlags(flags);
    return node;
}

void LibraryTreeView::Fill(const LibraryTree& tree, const std::vector<int>& checked,
                           const std::vector<int>& expanded, int selected) {
    // Held for the whole rebuild so none of the item changes below reach OnItemChanged.
    m_filling = true;
    clear();
    // Without saved lists, index 1 (the first library when the root comes first) is checked and
    // expanded.
    const std::vector<int> checks = checked.empty() ? std::vector<int>{1} : checked;
    const std::vector<int> opens = expanded.empty() ? std::vector<int>{1} : expanded;
    std::vector<QTreeWidgetItem*> byIndex;
    byIndex.reserve(tree.items.size());
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* library = nullptr;
    QList<QTreeWidgetItem*> libraries;
    QList<QTreeWidgetItem*> entries;
    // Entries are gathered and attached to the latest library in one addChildren call, made when
    // the next library starts and once after the loop.
    auto flushEntries = [&] {
        if (library) library->addChildren(entries);
        entries.clear();
    };
    // tree.items is expected in tree order, so byIndex[i] is the node at tree-order index i and
    // the saved indices can address it.
    for (std::size_t i = 0; i < tree.items.size(); ++i) {
        const TreeItem& item = tree.items[i];
        QTreeWidgetItem* node = MakeNode(item, Contains(checks, static_cast<int>(i)));
        byIndex.push_back(node);
        if (item.kind == TreeItemKind::Root) {
            root = node;
        } else if (item.kind == TreeItemKind::Library) {
            flushEntries();
            library = node;
            libraries.push_back(node);
        } else {
            entries.push_back(node);
        }
    }
    flushEntries();
    // The libraries are attached before the root enters the widget, so the view takes the whole
    // subtree at once; without a Root item nothing is added.
    if (root) {
        root->addChildren(libraries);
        addTopLevelItem(root);
    }
    // Saved indices outside the tree are ignored.
    for (int index : opens)
        if (index >= 0 && index < static_cast<int>(byIndex.size()))
            byIndex[index]->setExpanded(true);
    // The root is opened whether or not the saved list names it.
    if (root) root->setExpanded(true);
    // A selected value of -1 or one past the tree leaves no current item.
    if (selected >= 0 && selected < static_cast<int>(byIndex.size()))
        setCurrentItem(byIndex[selected]);
    m_filling = false;
}

// Assumes the three levels that Fill builds, and numbers nodes exactly as IndexOf and ItemAt do.
template <typename Fn>
void LibraryTreeView::Walk(Fn fn) const {
    int index = 0;
    for (int t = 0; t < topLevelItemCount(); ++t) {
        QTreeWidgetItem* root = topLevelItem(t);
        if (!fn(root, index++)) return;
        for (int l = 0; l < root->childCount(); ++l) {
            QTreeWidgetItem* library = root->child(l);
            if (!fn(library, index++)) return;
            for (int e = 0; e < library->childCount(); ++e)
                if (!fn(library->child(e), index++)) return;
        }
    }
}

// Positions are counted by whole libraries (their child counts) instead of visiting every entry:
// a library of 200,000 entries is skipped in one step.
namespace {

// Counts node, its children and their children from child counts alone; for example, a root with
// libraries of 3 and 0 entries gives 1 + (1 + 3) + (1 + 0) = 6.
int NodesUnder(const QTreeWidgetItem* node) {
    int count = 1;
    for (int i = 0; i < node->childCount(); ++i) count += 1 + node->child(i)->childCount();
    return count;
}

}  // namespace

// A chain longer than three or an item outside this widget gives -1; for example, with a first
// library of 4 entries, the second library's entry at position 1 gets 0 + 1 + (1 + 4) + 1 + 1 = 8.
int LibraryTreeView::IndexOf(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    // The nodes from the item up to its top-level node.
    std::vector<const QTreeWidgetItem*> chain{item};
    while (chain.back()->parent()) chain.push_back(chain.back()->parent());
    if (chain.size() > 3) return -1;
    const int top = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(chain.back()));
    if (top < 0) return -1;
    int index = 0;
    for (int t = 0; t < top; ++t) index += NodesUnder(topLevelItem(t));
    if (chain.size() == 1) return index;
    const QTreeWidgetItem* root = chain.back();
    const QTreeWidgetItem* library = chain[chain.size() - 2];
    const int l = root->indexOfChild(const_cast<QTreeWidgetItem*>(library));
    // Steps past the root itself.
    index += 1;
    for (int i = 0; i < l; ++i) index += 1 + root->child(i)->childCount();
    if (chain.size() == 2) return index;
    return index + 1 + library->indexOfChild(const_cast<QTreeWidgetItem*>(item));
}

// Counts down through each library and its child count; index 8 in the example of IndexOf goes 7,
// 6, 2, 1 and returns the second library's child 1.
QTreeWidgetItem* LibraryTreeView::ItemAt(int index) const {
    if (index < 0) return nullptr;
    for (int t = 0; t < topLevelItemCount(); ++t) {
        QTreeWidgetItem* root = topLevelItem(t);
        if (index == 0) return root;
        --index;
        for (int l = 0; l < root->childCount(); ++l) {
            QTreeWidgetItem* library = root->child(l);
            if (index == 0) return library;
            --index;
            if (index < library->childCount()) return library->child(index);
            index -= library->childCount();
        }
    }
    return nullptr;
}

// Uses the current item, not the selection, and gives -1 when there is none.
int LibraryTreeView::SelectedIndex() const { return IndexOf(currentItem()); }

// Selected root and library nodes are dropped; a multiple selection is walked so the result comes
// out in tree order and not in selectedItems' order.
std::vector<QTreeWidgetItem*> LibraryTreeView::SelectedEntries() const {
    std::vector<QTreeWidgetItem*> entries;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.size() == 1) {  // no walk over a large tree for the usual single selection
        if (NodeKind(selected.front()) == TreeItemKind::Entry) entries.push_back(selected.front());
        return entries;
    }
    if (selected.isEmpty()) return entries;
    const std::unordered_set<QTreeWidgetItem*> chosen(selected.begin(), selected.end());
    Walk([&](QTreeWidgetItem* node, int) {
        if (chosen.contains(node) && NodeKind(node) == TreeItemKind::Entry) entries.push_back(node);
        return true;
    });
    return entries;
}

// The library's existing children must already be in record order; stable_sort keeps nodes with
// equal record numbers in their given order.
void LibraryTreeView::AddEntryNodes(QTreeWidgetItem* library, QList<QTreeWidgetItem*> nodes) {
    auto before = [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return RecordNumber(a) < RecordNumber(b);
    };
    std::stable_sort(nodes.begin(), nodes.end(), before);
    const int count = library->childCount();
    if (nodes.isEmpty()) return;
    // Plain append when every new node sorts at or after the last child, as for newly created
    // entries.
    if (count == 0 || !before(nodes.front(), library->child(count - 1))) {
        library->addChildren(nodes);
        return;
    }
    // Merged in one pass: inserting thousands one at a time would shift the list each time. The
    // current node stays current, without a signal: nothing about it changed.
    QTreeWidgetItem* current = currentItem();
    // The blocker stays in force through setCurrentItem at the end, so restoring the current node
    // emits nothing either.
    const QSignalBlocker quiet(this);
    const QList<QTreeWidgetItem*> children = library->takeChildren();
    QList<QTreeWidgetItem*> merged;
    merged.reserve(children.size() + nodes.size());
    // On equal record numbers std::merge puts existing children before new ones.
    std::merge(children.begin(), children.end(), nodes.begin(), nodes.end(),
               std::back_inserter(merged), before);
    library->addChildren(merged);
    if (current) setCurrentItem(current);
}

// Nodes are grouped by parent, so a duplicate is removed once and a top-level node, which has no
// parent, is left alone.
void LibraryTreeView::RemoveNodes(const std::vector<QTreeWidgetItem*>& nodes) {
    // Below this many, deleting one by one is cheaper than taking the whole list out.
    constexpr std::size_t kFewChildren = 16;
    std::unordered_map<QTreeWidgetItem*, std::unordered_set<QTreeWidgetItem*>> byParent;
    for (QTreeWidgetItem* node : nodes)
        if (node && node->parent()) byParent[node->parent()].insert(node);
    for (auto& [parent, gone] : byParent) {
        if (gone.size() < kFewChildren) {
            // Deleting a QTreeWidgetItem takes it out of its parent's child list.
            for (QTreeWidgetItem* node : gone) delete node;
            continue;
        }
        // The remaining children are re-added in their old order.
        const QList<QTreeWidgetItem*> children = parent->takeChildren();
        QList<QTreeWidgetItem*> kept;
        kept.reserve(children.size());
        for (QTreeWidgetItem* child : children) {
            if (gone.contains(child))
                delete child;
            else
                kept << child;
        }
        parent->addChildren(kept);
    }
}

// Gives the same count as a full walk, at the cost of one step per library.
int LibraryTreeView::ItemCount() const {
    int count = 0;
    for (int t = 0; t < topLevelItemCount(); ++t) count += NodesUnder(topLevelItem(t));
    return count;
}

// Position i of the result is the node at tree-order index i.
std::vector<std::string> LibraryTreeView::TextsInOrder() const {
    std::vector<std::string> texts;
    Walk([&](QTreeWidgetItem* node, int) {
        texts.push_back(node->text(0).toStdString());
        return true;
    });
    return texts;
}

// Only checkable nodes count, that is the element tree's library nodes; this is the list Fill
// takes back as checked.
std::vector<int> LibraryTreeView::CheckedIndices() const {
    std::vector<int> indices;
    Walk([&](QTreeWidgetItem* node, int index) {
        if ((node->flags() & Qt::ItemIsUserCheckable) && node->checkState(0) == Qt::Checked)
            indices.push_back(index);
        return true;
    });
    return indices;
}

// Gives the list that Fill takes back as expanded.
std::vector<int> LibraryTreeView::ExpandedIndices() const {
    std::vector<int> indices;
    Walk([&](QTreeWidgetItem* node, int index) {
        if (node->isExpanded()) indices.push_back(index);
        return true;
    });
    return indices;
}

TreeItemKind LibraryTreeView::NodeKind(const QTreeWidgetItem* item) {
    return static_cast<TreeItemKind>(item->data(0, KindRole).toInt());
}

QString LibraryTreeView::LibraryName(const QTreeWidgetItem* item) {
    return item->data(0, LibraryRole).toString();
}

int LibraryTreeView::RecordNumber(const QTreeWidgetItem* item) {
    return item->data(0, RecordRole).toInt();
}

// The previous m_filling value is restored, so this works both inside a fill and outside; setting
// the text and TextRole together leaves no difference for a later itemChanged to report.
void LibraryTreeView::SetNodeText(QTreeWidgetItem* item, const QString& text) {
    const bool filling = std::exchange(m_filling, true);
    item->setText(0, text);
    item->setData(0, TextRole, text);
    m_filling = filling;
}

void LibraryTreeView::SetLibraryName(QTreeWidgetItem* item, const QString& library) {
    item->setData(0, LibraryRole, library);
}

// setCheckState fires itemChanged with m_filling clear, so OnItemChanged emits libraryCheckChanged
// when the state differs from CheckedRole; nodes without a check box are ignored.
void LibraryTreeView::SetNodeChecked(QTreeWidgetItem* item, bool checked) {
    if (item->flags() & Qt::ItemIsUserCheckable)
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// An itemChanged that changes neither the label nor the check state emits nothing.
void LibraryTreeView::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (m_filling || column != 0) return;
    // One signal reports both label edits and check clicks: tell them apart by what changed.
    const QString oldText = item->data(0, TextRole).toString();
    if (item->text(0) != oldText) {
        const QString newText = item->text(0);
        SetNodeText(item, oldText);  // the owner sets the new text once the rename succeeded
        emit nodeRenamed(item, oldText, newText);
        return;
    }
    if (!(item->flags() & Qt::ItemIsUserCheckable)) return;
    const bool checked = item->checkState(0) == Qt::Checked;
    // A repeated report of the same state emits nothing; for example, unchecking a library whose
    // CheckedRole is true stores false and emits false once.
    if (item->data(0, CheckedRole).toBool() == checked) return;
    // setData fires itemChanged again, and m_filling keeps that call from coming back here.
    m_filling = true;
    item->setData(0, CheckedRole, checked);
    m_filling = false;
    emit libraryCheckChanged(item, checked);
}

}  // namespace proseloom
