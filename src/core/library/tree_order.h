#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/library/element_index.h"
#include "core/library/library_store.h"

namespace proseloom {

enum class LibraryKind { Template, Element };

// Kind word used in names and messages: "模板" or "元素".
std::string_view KindWord(LibraryKind kind);

enum class TreeItemKind { Root, Library, Entry };

// One item of a library tree; items are numbered in tree order from 0 (the root).
struct TreeItem {
    TreeItemKind kind = TreeItemKind::Root;
    std::string libraryName;  // library and entry items
    std::string text;         // shown text: the root caption, the library name, field 1
    int recordNumber = 0;     // entry items
    int elementType = 0;      // element entries: field 3
};

// A tree as loading it gives: root, then each library followed by its non-deleted entries.
struct LibraryTree {
    LibraryKind kind = LibraryKind::Template;
    std::vector<TreeItem> items;
    std::vector<DeletedEntry> deleted;             // records found marked deleted, in load order
    std::vector<std::string> unreadableLibraries;  // could not be selected; shown without entries
};

// Root caption: "======= 模板区 =======" or "======= 元素区 =======".
std::string RootCaption(LibraryKind kind);

// Saved names that are still listed, in saved order, then the listed names not saved.
std::vector<std::string> ReconcileOrder(const std::vector<std::string>& saved,
                                        const std::vector<std::string>& listed);

// Creates the first-run library when the store holds none, reconciles the store's order with
// savedOrder (SetOrder) and lists every library's records in that order.
LibraryTree LoadLibraryTree(LibraryStore& store, LibraryKind kind,
                            const std::vector<std::string>& savedOrder);

// The item at index, or nullptr outside the tree.
const TreeItem* TreeItemAt(const LibraryTree& tree, int index);
// Index of a library's item, or -1.
int LibraryItemIndex(const LibraryTree& tree, std::string_view library);
// Index of an entry's item, or -1.
int EntryItemIndex(const LibraryTree& tree, std::string_view library, int recordNumber);

// Names of the library items whose indices are checked (an empty list counts as {1}), tree order.
std::vector<std::string> CheckedLibraries(const LibraryTree& tree, std::vector<int> checked);

// The element index of an element tree: one entry per library in tree order, excluded unless its
// item index is checked (an empty list counts as {1}).
ElementIndex BuildElementIndex(const LibraryTree& tree, const std::vector<int>& checked);

}  // namespace proseloom
