/*
 * Keeps the core panel's saved tree positions on the same libraries and entries across a change to
 * the trees. Capture runs before the change: it reads each key listed in kKeys, parses its index
 * list, and resolves every index through the current tree into a kind, library name and record
 * number. Restore runs after the change: it reloads both trees, follows the library renames the
 * workspace noted, and looks each remembered item up again. It writes back only keys whose indices
 * changed. m_keys carries this state from Capture to Restore.
 */
#include "core/workspace/tree_state.h"

#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

// One saved key: the tree its indices point into, whether it holds a list or a single number, and
// the text read when the key is absent.
struct SavedKeyRule {
    LibraryKind tree;
    const char* key;
    bool isList;
    const char* defaultText;
};

const SavedKeyRule kKeys[] = {
    {LibraryKind::Template, "模板选中项", false, "1"},
    {LibraryKind::Template, "模板展开组", true, "1"},
    {LibraryKind::Element, "元素选中项", false, "1"},
    {LibraryKind::Element, "元素展开组", true, "1"},
    {LibraryKind::Element, "元素打勾组", true, "1"},
};

// Finds a remembered item in the reloaded tree. The root is always item 0; Restore treats a
// negative result as an item that was removed.
int IndexOf(const LibraryTree& tree, TreeItemKind kind, const std::string& library, int record) {
    if (kind == TreeItemKind::Root) return 0;
    if (kind == TreeItemKind::Library) return LibraryItemIndex(tree, library);
    return EntryItemIndex(tree, library, record);
}

}  // namespace

void SavedTreeState::Capture(Workspace& data) {
    m_keys.clear();
    // Both trees are loaded once, before any key is read, so every index resolves against the same
    // pre-change state.
    LibraryTree trees[] = {data.LoadTree(LibraryKind::Template),
                           data.LoadTree(LibraryKind::Element)};
    for (const SavedKeyRule& rule : kKeys) {
        const LibraryTree& tree = trees[rule.tree == LibraryKind::Template ? 0 : 1];
        data.Settings().SetSection(kCorePanelSection);
        SavedKey saved{rule.tree,
                       rule.key,
                       rule.isList,
                       data.Settings().ReadTextKey(rule.key, rule.defaultText),
                       {}};
        // Each index is stored together with what it pointed at, so it can be found again by
        // library name and record number after the items before it have moved.
        for (int index : ParseIndexList(saved.oldText)) {
            ItemRef ref;
            ref.oldIndex = index;
            if (const TreeItem* item = TreeItemAt(tree, index)) {
                ref.kind = item->kind;
                ref.library = item->libraryName;
                ref.recordNumber = item->recordNumber;
            } else {
                ref.kind = TreeItemKind::Root;
                ref.recordNumber = -1;  // points at nothing: kept as it is
            }
            saved.items.push_back(ref);
        }
        m_keys.push_back(std::move(saved));
    }
}

void SavedTreeState::Restore(Workspace& data) {
    LibraryTree trees[] = {data.LoadTree(LibraryKind::Template),
                           data.LoadTree(LibraryKind::Element)};
    for (SavedKey& saved : m_keys) {
        // Renames are applied in the order they were noted, so a library renamed A to B and then B
        // to C ends up as C.
        for (ItemRef& ref : saved.items)
            for (const Workspace::Rename& rename : data.Renames())
                if (rename.kind == saved.tree && ref.library == rename.from)
                    ref.library = rename.to;
        const LibraryTree& tree = trees[saved.tree == LibraryKind::Template ? 0 : 1];
        std::vector<int> indices;
        for (const ItemRef& ref : saved.items) {
            // A ref with a negative recordNumber never resolved during Capture and keeps its old
            // index. Every other ref is looked up by kind, library and record.
            int now = ref.recordNumber < 0 ? ref.oldIndex
                                           : IndexOf(tree, ref.kind, ref.library, ref.recordNumber);
            // A removed item: a list drops it; a selection keeps its position, as the tree
            // selects the item that moved into the place of the removed one.
            if (now >= 0)
                indices.push_back(now);
            else if (!saved.isList)
                indices.push_back(ref.oldIndex);
        }
        // Comparing the parsed indices as well as the text keeps a key from being rewritten when
        // its old text differs only in formatting but holds the same indices.
        std::string text = FormatIndexList(indices);
        if (text == saved.oldText || ParseIndexList(saved.oldText) == indices) continue;
        data.Settings().SetSection(kCorePanelSection);
        // Selection keys are written as one number. An empty list, which can only come from an old
        // text holding no index, writes 1.
        if (saved.isList)
            data.Settings().WriteTextKey(saved.key, text);
        else
            data.Settings().WriteNumberKey(saved.key, indices.empty() ? 1 : indices.front());
    }
}

}  // namespace proseloom
