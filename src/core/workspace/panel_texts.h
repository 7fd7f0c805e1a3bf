#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/library/tree_order.h"

namespace proseloom {

// What the editor shows for the root node of a tree: where to start and how the kind works.
std::string RootNodeText(LibraryKind kind);
// What the editor shows for a library node: how many entries it holds (deleted ones included).
std::string LibraryNodeText(LibraryKind kind, int recordCount);
// The editor text when a library node cannot be opened.
std::string LibraryOpenFailedText(LibraryKind kind, const std::string& storeError);
// The unsaved-change question for the entry shown as name.
std::string SaveQuestionText(LibraryKind kind, const std::string& name);
// The question before a whole library is deleted; libraryFolder is where its files lived.
std::string DeleteLibraryQuestionText(LibraryKind kind, const std::string& name,
                                      const std::string& libraryFolder);

// Field 1 of a new entry: kind word + the library's record count after the blank record was
// added (deleted records count), e.g. 模板3.
std::string NewEntryName(LibraryKind kind, int recordCount);
// kind word + "库" + the smallest n from 1 for which exists() is false.
std::string NewLibraryName(LibraryKind kind, const std::function<bool(const std::string&)>& exists);

// The element tree's automatic check when a node of library item `selectedLibrary` is selected:
// with fewer than two libraries checked, that library becomes the only checked one; with two or
// more, nothing changes. Returns the new checked item list.
std::vector<int> AutoCheckedLibraries(const std::vector<int>& checked, int selectedLibrary);

// The item to select after item `removed` left a tree that now has itemCount items: the same
// index, or the one before it when the removed item was the last.
int SelectionAfterRemoval(int removed, int itemCount);

}  // namespace proseloom
