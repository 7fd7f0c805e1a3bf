/*
 * Prepares a library store: it parses schema strings into field specs, builds a trash that moves
 * items into a folder without overwriting, picks unused library names, and creates the first
 * template and element libraries when the store lists none. The first-template path calls create,
 * select and add in that order, so the record lands in the new library.
 */
#include <system_error>

#include "core/library/library_store.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace fs = std::filesystem;

const std::string_view kFirstTemplateText =
    "【标题元素】_【关键词元素】\r\n"
    "<p>【内容元素】，【内容元素】，【内容元素】。</p>\r\n"
    "<p>【内容元素】，【内容元素】，【内容元素】，【内容元素】。</p>\r\n"
    "<p>【关键词元素】。【内容元素】，【内容元素】，【内容元素】，【内容元素】。</p>";

namespace {

// Empty text reads as 0 without calling ReadIntegerText.
int ReadCode(std::string_view text) { return text.empty() ? 0 : ReadIntegerText(text); }

// A name free in folder: name, then "name (2)", "name (3)", ...
fs::path FreeTarget(const fs::path& folder, const fs::path& name) {
    std::error_code ec;
    fs::path target = folder / name;
    // A dangling link fails exists but passes is_symlink, so it still counts as taken. For
    // example, with "a.txt" and "a.txt (2)" present, the result is "a.txt (3)".
    for (int n = 2; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n) {
        target = folder / (name.string() + " (" + std::to_string(n) + ")");
    }
    return target;
}

}  // namespace

std::vector<FieldSpec> ParseSchema(std::string_view schema) {
    std::vector<FieldSpec> fields;
    if (schema.empty()) return fields;
    // Fields split on "；" and their parts on "，". For example, "元素名，0，100" gives a Text field of
    // width 100, a code outside 0–9 becomes Text, and a negative width becomes 0.
    for (const std::string& field : SplitText(schema, "；")) {
        const auto parts = SplitText(field, "，");
        FieldSpec fieldDef;
        fieldDef.name = std::string(parts[0]);
        const int code = parts.size() > 1 ? ReadCode(parts[1]) : 0;
        fieldDef.kind = code >= 0 && code <= 9 ? static_cast<FieldKind>(code) : FieldKind::Text;
        fieldDef.width = parts.size() > 2 ? std::max(0, ReadCode(parts[2])) : 0;
        fields.push_back(std::move(fieldDef));
    }
    return fields;
}

TrashFunction MakeFolderTrash(fs::path trashFolder) {
    return [trashFolder = std::move(trashFolder)](const fs::path& item) {
        std::error_code ec;
        fs::create_directories(trashFolder, ec);
        if (ec) return false;
        // On any failure the item stays where it was and the trash reports false.
        fs::rename(item, FreeTarget(trashFolder, item.filename()), ec);
        return !ec;
    };
}

std::string NewLibraryName(const LibraryStore& store, std::string_view kindWord) {
    const std::string base = std::string(kindWord) + "库";
    // Counting starts at 1 and has no bound, so the first result is like "模板库1".
    for (int n = 1;; ++n) {
        std::string name = base + std::to_string(n);
        if (!store.LibraryExists(name)) return name;
    }
}

std::string UniqueLibraryName(const LibraryStore& store, std::string_view base) {
    // The bare base is tried first; if "x" is taken, "x1" follows.
    if (!store.LibraryExists(base)) return std::string(base);
    for (int n = 1;; ++n) {
        std::string name = std::string(base) + std::to_string(n);
        if (!store.LibraryExists(name)) return name;
    }
}

// A broken entry at the first library's name fails when it is opened, not every start-up.
bool EnsureFirstTemplateLibrary(LibraryStore& store) {
    // Any cached listed library, or any entry at that name, skips creation and counts as success.
    if (!store.ListLibraries(true).empty() || store.LibraryExists(kFirstTemplateLibrary))
        return true;
    // Selecting makes the new library current, which AddTemplateRecord writes to; the first
    // failing step ends the chain with false.
    return store.CreateLibrary(kFirstTemplateLibrary, kTemplateSchema) &&
           store.SelectLibrary(kFirstTemplateLibrary) &&
           store.AddTemplateRecord(
               {std::string(kFirstTemplateName), std::string(kFirstTemplateText)});
}

bool EnsureFirstElementLibrary(LibraryStore& store) {
    if (!store.ListLibraries(true).empty() || store.LibraryExists(kFirstElementLibrary))
        return true;
    return store.CreateLibrary(kFirstElementLibrary, kElementSchema);
}

}  // namespace proseloom
