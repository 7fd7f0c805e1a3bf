/*
 * Builds the library tree that a caller shows. LoadLibraryTree ensures a first library exists,
 * merges the saved library order with the store's listing through ReconcileOrder, and writes that
 * order back with SetOrder. It then appends one library item per library, each followed by its
 * live entries, while deleted records and unselectable libraries go to side lists. The lookup
 * helpers scan items linearly by index, by library name or by record number. BuildElementIndex
 * walks the finished items once, grouping entries under the library item before them, and marks a
 * library excluded unless its item index was checked.
 */
#include "core/library/tree_order.h"

#include <algorithm>
#include <unordered_set>

namespace proseloom {

std::string_view KindWord(LibraryKind kind) {
    return kind == LibraryKind::Template ? "模板" : "元素";
}

std::string RootCaption(LibraryKind kind) {
    return "======= " + std::string(KindWord(kind)) + "区 =======";
}

// Saved names come first, in saved order, skipping names no longer listed and repeats; listed
// names not yet taken follow in listing order. Example: saved {B, X, A} and listed {A, B, C} give
// {B, A, C}.
std::vector<std::string> ReconcileOrder(const std::vector<std::string>& saved,
                                        const std::vector<std::string>& listed) {
    const std::unordered_set<std::string> present(listed.begin(), listed.end());
    std::unordered_set<std::string> taken;
    std::vector<std::string> order;
    for (const std::string& name : saved) {
        // present drops saved names the store no longer lists, and taken drops a name saved twice,
        // so every listed name appears exactly once.
        if (present.count(name) && taken.insert(name).second) order.push_back(name);
    }
    for (const std::string& name : listed) {
        if (taken.insert(name).second) order.push_back(name);
    }
    return order;
}

namespace {

// The library item is pushed before the select check, so an unreadable library still shows up in
// the tree, just with no entries under it.
void AddLibraryItems(LibraryStore& store, LibraryTree& tree, const std::string& library) {
    tree.items.push_back({TreeItemKind::Library, library, library});
    if (!store.SelectLibrary(library)) {
        tree.unreadableLibraries.push_back(library);
        return;
    }
    auto records = store.ListRecords();
    if (!records) {
        tree.unreadableLibraries.push_back(library);
        return;
    }
    const bool elements = tree.kind == LibraryKind::Element;
    tree.items.reserve(tree.items.size() + records->size());
    for (RecordSummary& record : *records) {
        // Only element trees carry the record's type; template entries keep 0.
        const int type = elements ? record.type : 0;
        // Deleted records stay out of items, so item indices count only shown entries; the deleted
        // list keeps the library name because it mixes every library's records.
        if (record.deleted) {
            tree.deleted.push_back(
                {std::move(record.name), record.recordNumber, library, type, record.bookmark});
        } else {
            tree.items.push_back(
                {TreeItemKind::Entry, library, std::move(record.name), record.recordNumber, type});
        }
    }
}

}  // namespace

LibraryTree LoadLibraryTree(LibraryStore& store, LibraryKind kind,
                            const std::vector<std::string>& savedOrder) {
    if (kind == LibraryKind::Template) {
        EnsureFirstTemplateLibrary(store);
    } else {
        EnsureFirstElementLibrary(store);
    }
    LibraryTree tree;
    tree.kind = kind;
    tree.items.push_back({TreeItemKind::Root, {}, RootCaption(kind)});
    // SetOrder runs before GetOrder, so the loop below walks the reconciled order as the store
    // returns it.
    store.SetOrder(ReconcileOrder(savedOrder, store.ListLibraries(false)));
    for (const std::string& library : store.GetOrder()) AddLibraryItems(store, tree, library);
    return tree;
}

const TreeItem* TreeItemAt(const LibraryTree& tree, int index) {
    if (index < 0 || index >= static_cast<int>(tree.items.size())) return nullptr;
    return &tree.items[static_cast<std::size_t>(index)];
}

int LibraryItemIndex(const LibraryTree& tree, std::string_view library) {
    for (std::size_t i = 0; i < tree.items.size(); ++i) {
        const TreeItem& item = tree.items[i];
        if (item.kind == TreeItemKind::Library && item.libraryName == library)
            return static_cast<int>(i);
    }
    return -1;
}

int EntryItemIndex(const LibraryTree& tree, std::string_view library, int recordNumber) {
    for (std::size_t i = 0; i < tree.items.size(); ++i) {
        const TreeItem& item = tree.items[i];
        if (item.kind == TreeItemKind::Entry && item.libraryName == library &&
            item.recordNumber == recordNumber) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<std::string> CheckedLibraries(const LibraryTree& tree, std::vector<int> checked) {
    // With nothing checked, index 1 is used. That is the first item after the root, which is a
    // library item whenever any library was listed.
    if (checked.empty()) checked = {1};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < tree.items.size(); ++i) {
        const TreeItem& item = tree.items[i];
        if (item.kind == TreeItemKind::Library &&
            std::find(checked.begin(), checked.end(), static_cast<int>(i)) != checked.end()) {
            names.push_back(item.libraryName);
        }
    }
    return names;
}

ElementIndex BuildElementIndex(const LibraryTree& tree, const std::vector<int>& checked) {
    const std::vector<std::string> included = CheckedLibraries(tree, checked);
    ElementIndex index;
    ElementIndexEntry entry;
    // flush commits the library being gathered. The empty-name guard skips the call made before
    // the first library item. The reset after the move starts the next library with empty lists.
    auto flush = [&] {
        if (entry.libraryName.empty()) return;
        entry.excluded =
            std::find(included.begin(), included.end(), entry.libraryName) == included.end();
        index.AddLibrary(std::move(entry));
        entry = ElementIndexEntry{};
    };
    for (const TreeItem& item : tree.items) {
        if (item.kind == TreeItemKind::Library) {
            flush();
            entry.libraryName = item.libraryName;
        } else if (item.kind == TreeItemKind::Entry) {
            entry.elementNames.push_back(item.text);
            entry.elementTypes.push_back(item.elementType);
            entry.recordNumbers.push_back(item.recordNumber);
        }
    }
    // The last library has no following library item to close it, so it is flushed here.
    flush();
    return index;
}

}  // namespace proseloom
