#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/library/library_store.h"
#include "core/library/tree_order.h"
#include "core/settings/settings_file.h"
#include "core/textio/status.h"

namespace proseloom {

// Exit codes of every command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Where a command writes: results on out, refusals and progress on err.
struct CliStreams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // progress is shown only on a terminal
};

// The section the core panel keeps its state in.
inline constexpr const char* kCorePanelSection = "核心面板";

// An opened data folder: its settings file and both library stores, with the first-run libraries
// made and the display orders in line with the saved ones.
class DataContext {
public:
    // Opens folder; a failure's message names the problem.
    Status Open(const std::string& folder);
    const std::string& Folder() const { return m_folder; }
    SettingsFile& Settings() { return m_settings; }
    LibraryStore& Store(LibraryKind kind);
    // Saves the store's display order ("模板顺序组" / "元素顺序组") at once.
    bool SaveOrder(LibraryKind kind);
    // The tree the desktop program would load, with the saved order.
    LibraryTree LoadTree(LibraryKind kind);
    // Selects an existing library; false with "找不到模板库：NAME" (or 元素库) otherwise.
    bool SelectExisting(LibraryKind kind, const std::string& library, std::string& error);

    // Library renames made by the command, so saved tree positions can follow them.
    struct Rename {
        LibraryKind kind;
        std::string from;
        std::string to;
    };
    void NoteRename(LibraryKind kind, const std::string& from, const std::string& to) {
        m_renames.push_back({kind, from, to});
    }
    const std::vector<Rename>& Renames() const { return m_renames; }

private:
    std::vector<std::string> SavedOrder(LibraryKind kind);
    Status PrepareStore(LibraryKind kind);

    std::string m_folder;
    SettingsFile m_settings;
    LibraryStore m_templates;
    LibraryStore m_elements;
    std::vector<Rename> m_renames;
};

// The saved-order key of a kind.
const char* OrderKey(LibraryKind kind);

}  // namespace proseloom
