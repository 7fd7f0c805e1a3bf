/*
 * Shows the saved template choice and the checked element libraries as the --template and
 * --elements flags that would select the same things, for the defaults printed by help.
 */
#include "cli/run_settings.h"

namespace proseloom {

namespace {

std::string JoinWithCommas(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

}  // namespace

std::string SavedSelectionAsFlags(Workspace& data) {
    LibraryTree templates = data.LoadTree(LibraryKind::Template);
    LibraryTree elements = data.LoadTree(LibraryKind::Element);
    SavedSelection saved = ReadSavedSelection(data.Settings());
    const TreeItem* item = TreeItemAt(templates, saved.templateItem);
    std::string choice = "（未选定）";
    // A library item gives "LIB" and an entry gives "LIB/NAME", the two forms --template accepts.
    // A missing item or any other kind leaves "（未选定）".
    if (item && item->kind == TreeItemKind::Library) choice = item->libraryName;
    if (item && item->kind == TreeItemKind::Entry) choice = item->libraryName + "/" + item->text;
    std::string libraries = JoinWithCommas(CheckedLibraries(elements, saved.checkedElements));
    return "  --template " + choice + "\n  --elements " +
           (libraries.empty() ? "（未打勾）" : libraries) + "\n";
}

}  // namespace proseloom
