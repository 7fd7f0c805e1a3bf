#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace proseloom {

// Longest library name in bytes: its rollback journal "NAME.EDB-journal" must still fit in a
// file name of 255 bytes.
inline constexpr std::size_t kMaxLibraryNameBytes = 255 - std::string_view(".EDB-journal").size();

// Why name cannot address a library file at all (empty, ".", "..", "/" or NUL), or empty. Only
// this is asked of names that already exist, so libraries made under older rules stay reachable.
std::string LibraryPathProblem(std::string_view name);

// Why name cannot be given to a new or renamed library, or empty: besides LibraryPathProblem it
// must be UTF-8 without control characters or "┊*┊" (the settings file joins the display order
// with it), must not end in a suffix of the store's own files (".EDB", ".EDT", "-journal", ...,
// any case) and must fit the file-name limit.
std::string NewLibraryNameProblem(std::string_view name);

// True when name ends in a suffix of the store's own files (".EDB", ".EDT", "-journal", ...): its
// folder would take the place of another library's file.
bool HasReservedEnding(std::string_view name);

// Why name cannot be the name of a template or element, or empty: the same text rules as library
// names, and element names must not hold 【 or 】, which mark element references in templates.
std::string EntryNameProblem(std::string_view name, bool element);

// A name for an entry whose own name is taken: base + suffix, then base + suffix + "1", "2", ...
// (the rule of unique names); the first that problem() accepts and taken() does not hold. When
// problem() refuses a candidate (a name field too narrow), base is cut at a character boundary.
// Empty when no candidate can be accepted.
std::string FreeEntryName(std::string_view base, std::string_view suffix,
                          const std::function<std::string(const std::string&)>& problem,
                          const std::function<bool(const std::string&)>& taken);

}  // namespace proseloom
