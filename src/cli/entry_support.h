#pragma once

#include <optional>
#include <string>

#include "cli/cli_app.h"
#include "core/textio/status.h"

namespace proseloom {

// Record number of the first entry called name that is not marked deleted, in the current
// library.
std::optional<int> FindEntry(LibraryStore& store, const std::string& name);
// The text of --text, or of the file of --file read with encoding detection; fails when the file
// cannot be read or is binary.
Result<std::string> EntryText(const ParsedArgs& args);
// "--file 和 --text 只能给一个" style checks shared by the add actions: empty when fine.
std::string CheckTextSource(const ParsedArgs& args, bool required);
// Prints the entries of the current library, one a line, with an optional tab-separated type.
int ListEntries(LibraryStore& store, bool withType, CliStreams& io);
// "已中断，未新建元素：NAME": an add stopped by Ctrl-C before it wrote anything.
std::string InterruptedAddText(LibraryKind kind, const std::string& name);
// Marks the named entry deleted; it is purged when the program ends.
int DeleteEntry(LibraryStore& store, LibraryKind kind, const std::string& name, CliStreams& io);

}  // namespace proseloom
