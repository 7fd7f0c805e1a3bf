#include "cli/run_selection.h"

#include <algorithm>

#include "cli/cli_names.h"
#include "cli/entry_support.h"
#include "core/library/store_lookup.h"
#include "core/textio/text_utils.h"
#include "core/workspace/core_panel.h"

namespace proseloom {

namespace {

// The undeleted templates of the current library, in record order.
bool LibraryTemplates(LibraryStore& store, std::vector<std::string>& texts, std::string& error) {
    auto records = store.ListRecords();
    if (!records) {
        error = store.LastErrorText();
        return false;
    }
    for (const RecordSummary& record : *records) {
        if (record.deleted) continue;
        auto full = store.ReadTemplateRecord(record.recordNumber);
        if (!full) {
            error = store.LastErrorText();
            return false;
        }
        texts.push_back(full->content);
    }
    return true;
}

bool OneTemplate(LibraryStore& store, const std::string& name, std::vector<std::string>& texts,
                 std::string& error) {
    auto number = FindEntry(store, name);
    auto record = number ? store.ReadTemplateRecord(*number) : std::nullopt;
    if (!record) {
        error = "找不到模板：" + name;
        return false;
    }
    texts.push_back(record->content);
    return true;
}

// --template LIB or LIB/NAME (library names hold no "/", template names may).
bool NamedTemplates(Workspace& data, const std::string& choice, RunSelection& selection,
                    std::string& error) {
    size_t slash = choice.find('/');
    std::string library = choice.substr(0, slash);
    if (Status selected = data.SelectExisting(LibraryKind::Template, library); !selected) {
        error = selected.Message();
        return false;
    }
    selection.templateSelected = true;
    LibraryStore& store = data.Store(LibraryKind::Template);
    if (slash == std::string::npos) return LibraryTemplates(store, selection.templates, error);
    return OneTemplate(store, choice.substr(slash + 1), selection.templates, error);
}

// The item "模板选中项" of the template tree: a template, a library, the root (which offers no
// template), or nothing when the index lies past the tree.
bool SavedTemplates(Workspace& data, RunSelection& selection, std::string& error) {
    LibraryTree tree = data.LoadTree(LibraryKind::Template);
    const TreeItem* item = TreeItemAt(tree, ReadSavedSelection(data.Settings()).templateItem);
    if (!item) return true;
    selection.templateSelected = true;
    if (item->kind == TreeItemKind::Root) return true;
    LibraryStore& store = data.Store(LibraryKind::Template);
    if (!store.SelectLibrary(item->libraryName)) return true;  // shown without entries
    if (item->kind == TreeItemKind::Library)
        return LibraryTemplates(store, selection.templates, error);
    auto record = store.ReadTemplateRecord(item->recordNumber);
    if (record) selection.templates.push_back(record->content);
    return true;
}

// A checked library that cannot be read would silently act as an empty one: refuse it by name.
bool CheckReadable(Workspace& data, const LibraryTree& tree, const std::vector<std::string>& names,
                   std::string& error) {
    for (const std::string& name : names) {
        const auto& unreadable = tree.unreadableLibraries;
        if (std::find(unreadable.begin(), unreadable.end(), name) == unreadable.end()) continue;
        LibraryStore& store = data.Store(LibraryKind::Element);
        error = "无法打开元素库：" + name;
        if (!store.SelectLibrary(name) && !store.LastErrorText().empty())
            error += "（" + store.LastErrorText() + "）";
        return false;
    }
    return true;
}

bool ChooseElements(Workspace& data, const ParsedArgs& args, SelectionData& out,
                    std::string& error) {
    LibraryTree tree = data.LoadTree(LibraryKind::Element);
    auto named = args.Value("elements");
    if (!named) {
        std::vector<int> checked = ReadSavedSelection(data.Settings()).checkedElements;
        out.selection.elementLibraries = CheckedLibraries(tree, checked);
        out.index = BuildElementIndex(tree, checked);
        return CheckReadable(data, tree, out.selection.elementLibraries, error);
    }
    std::vector<int> checked;
    for (const std::string& library : SplitText(*named, ",")) {
        if (library.empty()) continue;
        int item = LibraryItemIndex(tree, library);
        if (item < 0) {
            error = MissingLibraryText(LibraryKind::Element, library);
            return false;
        }
        checked.push_back(item);
        out.selection.elementLibraries.push_back(library);
    }
    if (checked.empty()) return true;  // nothing checked: the run refuses
    if (!CheckReadable(data, tree, out.selection.elementLibraries, error)) return false;
    out.index = BuildElementIndex(tree, checked);
    // Re-append the checked entries so look-ups walk them in the order given.
    for (const std::string& library : out.selection.elementLibraries)
        if (const ElementIndexEntry* entry = out.index.FindLibrary(library))
            out.index.AddLibrary(ElementIndexEntry(*entry));
    return true;
}

}  // namespace

bool BuildSelection(Workspace& data, const ParsedArgs& args, SelectionData& out,
                    std::string& error) {
    auto choice = args.Value("template");
    bool ok = choice ? NamedTemplates(data, *choice, out.selection, error)
                     : SavedTemplates(data, out.selection, error);
    if (!ok || !ChooseElements(data, args, out, error)) return false;
    out.selection.lookup = StoreElementLookup(out.index, data.Store(LibraryKind::Element));
    return true;
}

}  // namespace proseloom
