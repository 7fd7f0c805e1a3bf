#pragma once

#include <string>
#include <vector>

#include "core/library/library_store.h"
#include "core/library/tree_order.h"
#include "core/settings/settings_file.h"
#include "core/textio/status.h"

namespace proseloom {

// The section the core panel keeps its state in.
inline constexpr const char* kCorePanelSection = "核心面板";

// An opened data folder: its settings file and both library stores, with the first-run libraries
// made and the display orders in line with the saved ones.
class Workspace {
public:
    Workspace() = default;
    // The stores hold open databases and the trees are read through them.
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Opens folder; a failure's message names the problem.
    Status Open(const std::string& folder);
    // The same with a settings file a program already holds open on folder: one file object
    // per settings file, so neither overwrites what the other wrote.
    Status OpenWith(SettingsFile& settings, const std::string& folder);
    const std::string& Folder() const { return m_folder; }
    SettingsFile& Settings() { return *m_settings; }
    LibraryStore& Store(LibraryKind kind);
    // Saves the store's display order ("模板顺序组" / "元素顺序组") at once; a failure carries
    // the settings file's message.
    Status SaveOrder(LibraryKind kind);
    // The tree the desktop program would load, with the saved order.
    LibraryTree LoadTree(LibraryKind kind);
    // Selects an existing library; fails with "找不到模板库：NAME" (or 元素库) otherwise.
    Status SelectExisting(LibraryKind kind, const std::string& library);

    // Library renames made so far, so saved tree positions can follow them.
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
    Status OpenStores(const std::string& folder);

    std::string m_folder;
    SettingsFile m_ownSettings;
    SettingsFile* m_settings = &m_ownSettings;
    LibraryStore m_templates;
    LibraryStore m_elements;
    std::vector<Rename> m_renames;
};

// The saved-order key of a kind.
const char* OrderKey(LibraryKind kind);
// "找不到模板库：NAME" / "找不到元素库：NAME".
std::string MissingLibraryText(LibraryKind kind, const std::string& name);

}  // namespace proseloom
