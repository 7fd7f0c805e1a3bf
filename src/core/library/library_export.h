#pragma once
// Writing every entry of a library out as one file per entry.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/library_store.h"
#include "core/textio/status.h"

namespace proseloom {

// The extension of a filter: its first pattern without "*", with "." in front ("*.txt|*.htm"
// gives ".txt"; "" and "*" give "").
std::string ExportExtension(std::string_view filter);

// CleanFileName of name (no 200 limit, no trim; "_" for an empty name, "." or ".."), cut at a
// character boundary so that otherBytes more still fit a 255-byte file name.
std::string FittingFileName(std::string_view name, std::size_t otherBytes);

// The file name of an entry: CleanFileName of the name (no 200 limit, no trim), cut at a
// character boundary so that it and the extension fit 255 bytes; empty names give "_".
std::string ExportFileName(std::string_view entryName, std::string_view extension);

struct ExportReport {
    int written = 0;                    // files written
    std::vector<std::string> failures;  // "名称：reason" of entries not written
    std::vector<std::string> numbered;  // "名称 → file" of entries whose file name was taken
    bool stopped = false;
};

// "导出了 N 个文件！".
std::string ExportDoneText(const ExportReport& report);

// Writes every record not marked deleted of library (elements with overflow) into folder as
// GB18030 without a mark, one file each, replacing files left from before; entries whose names
// clean to one file name get numbered names (a？b.txt, a？b1.txt). The folder is created when
// missing. Fails only when the library or folder cannot be used.
Result<ExportReport> ExportLibrary(LibraryStore& store, const std::string& library,
                                   const std::string& folder, std::string_view extension,
                                   const std::function<void(int, int)>& progress = {},
                                   const std::function<bool()>& stop = {});

}  // namespace proseloom
