#include "cli/run_settings.h"

#include "core/textio/text_utils.h"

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
    data.Settings().SetSection(kCorePanelSection);
    const TreeItem* item = TreeItemAt(templates, data.Settings().ReadIntKey("模板选中项", 1));
    std::string choice = "（未选定）";
    if (item && item->kind == TreeItemKind::Library) choice = item->libraryName;
    if (item && item->kind == TreeItemKind::Entry) choice = item->libraryName + "/" + item->text;
    auto checked = ParseIndexList(data.Settings().ReadTextKey("元素打勾组", "1"));
    std::string libraries = JoinWithCommas(CheckedLibraries(elements, checked));
    return "  --template " + choice + "\n  --elements " +
           (libraries.empty() ? "（未打勾）" : libraries) + "\n";
}

}  // namespace proseloom
