#include "cli/run_selection.h"

#include <algorithm>

#include "cli/cli_names.h"
#include "cli/entry_support.h"
#include "core/library/store_lookup.h"
#include "core/textio/text_utils.h"
#include "core/workspace/core_panel.h"

namespace proseloom {

namespace {

Status OneTemplate(LibraryStore& store, const std::string& name, RunSelection& selection) {
    auto number = FindEntry(store, name);
    if (!number) return Status::Failure("找不到模板：" + name);
    // A template that is there but cannot be read is damage, not a missing name.
    auto record = store.ReadTemplateRecord(*number);
    if (!record)
        return Status::Failure("无法读取模板库 " + store.CurrentLibrary() + " 中的模板“" + name +
                               "”：" + store.LastErrorText());
    selection.templates.push_back(record->content);
    selection.templateNames.push_back(record->name);
    return {};
}

// --template LIB or LIB/NAME (library names hold no "/", template names may).
Status NamedTemplates(Workspace& data, const std::string& choice, RunSelection& selection) {
    size_t slash = choice.find('/');
    std::string library = choice.substr(0, slash);
    if (Status selected = data.SelectExisting(LibraryKind::Template, library); !selected)
        return selected;
    selection.templateSelected = true;
    LibraryStore& store = data.Store(LibraryKind::Template);
    if (slash == std::string::npos)
        return CollectTemplates(data, {TreeItemKind::Library, library, library, 0, 0}, selection);
    return OneTemplate(store, choice.substr(slash + 1), selection);
}

// The item "模板选中项" of the template tree, as the desktop program would run it; nothing when
// the index lies past the tree.
Status SavedTemplates(Workspace& data, RunSelection& selection) {
    LibraryTree tree = data.LoadTree(LibraryKind::Template);
    const TreeItem* item = TreeItemAt(tree, ReadSavedSelection(data.Settings()).templateItem);
    if (!item) return {};
    return CollectTemplates(data, *item, selection);
}

// A checked library that cannot be read would silently act as an empty one: refuse it by name.
Status CheckReadable(Workspace& data, const LibraryTree& tree,
                     const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const auto& unreadable = tree.unreadableLibraries;
        if (std::find(unreadable.begin(), unreadable.end(), name) == unreadable.end()) continue;
        LibraryStore& store = data.Store(LibraryKind::Element);
        std::string error = "无法打开元素库：" + name;
        if (!store.SelectLibrary(name) && !store.LastErrorText().empty())
            error += "（" + store.LastErrorText() + "）";
        return Status::Failure(error);
    }
    return {};
}

Status ChooseElements(Workspace& data, const ParsedArgs& args, SelectionData& out) {
    LibraryTree tree = data.LoadTree(LibraryKind::Element);
    auto named = args.Value("elements");
    if (!named) {
        std::vector<int> checked = ReadSavedSelection(data.Settings()).checkedElements;
        out.selection.elementLibraries = CheckedLibraries(tree, checked);
        out.index = BuildElementIndex(tree, checked);
        return CheckReadable(data, tree, out.selection.elementLibraries);
    }
    std::vector<int> checked;
    for (const std::string& library : SplitText(*named, ",")) {
        if (library.empty()) continue;
        int item = LibraryItemIndex(tree, library);
        if (item < 0) return Status::Failure(MissingLibraryText(LibraryKind::Element, library));
        checked.push_back(item);
        out.selection.elementLibraries.push_back(library);
    }
    if (checked.empty()) return {};  // nothing checked: the run refuses
    if (Status readable = CheckReadable(data, tree, out.selection.elementLibraries); !readable)
        return readable;
    out.index = BuildElementIndex(tree, checked);
    // Re-append the checked entries so look-ups walk them in the order given.
    for (const std::string& library : out.selection.elementLibraries)
        if (const ElementIndexEntry* entry = out.index.FindLibrary(library))
            out.index.AddLibrary(ElementIndexEntry(*entry));
    return {};
}

}  // namespace

Status BuildSelection(Workspace& data, const ParsedArgs& args, SelectionData& out) {
    auto choice = args.Value("template");
    Status chosen =
        choice ? NamedTemplates(data, *choice, out.selection) : SavedTemplates(data, out.selection);
    if (chosen) chosen = ChooseElements(data, args, out);
    if (!chosen) return chosen;
    out.selection.lookup = StoreElementLookup(out.index, data.Store(LibraryKind::Element));
    return {};
}

}  // namespace proseloom
