/*
 * Makes elements from the references in a template text. ReferencedNames collects each distinct
 * bracketed name in first-seen order. CreateElementsFromTemplate splits the names into those the
 * library already holds, those the store refuses, and new records. It adds the new records in one
 * call and then registers them with the index. TemplateElementsMessage turns the result into text
 * for the user.
 */
#include "core/editing/template_elements.h"

#include <set>

#include "core/library/element_index.h"
#include "core/library/library_store.h"
#include "core/textio/regex.h"

namespace proseloom {

namespace {

// The editor's reference pattern: a name never holds 【 or 】, so the innermost pair counts.
constexpr std::string_view kReferencePattern = R"(【([^【】\r\n]+?)】)";

}  // namespace

std::vector<std::string> ReferencedNames(std::string_view templateText) {
    ScriptRegex references;
    references.Create(kReferencePattern, false);
    const int count = references.Execute(templateText);
    std::vector<std::string> names;
    // The set only filters repeats; names keeps the order of first appearance.
    std::set<std::string, std::less<>> seen;
    for (int i = 1; i <= count; ++i) {
        std::string name = references.SubMatch(i, 1);
        if (seen.insert(name).second) names.push_back(std::move(name));
    }
    return names;
}

Result<TemplateElements> CreateElementsFromTemplate(LibraryStore& store, std::string_view library,
                                                    std::string_view templateText,
                                                    const ElementRecord& fields,
                                                    ElementIndex& index) {
    if (!store.SelectLibrary(library)) {
        return Status::Failure("打开元素库失败！" + store.LastErrorText());
    }
    TemplateElements result;
    std::vector<ElementRecord> records;
    for (std::string& name : ReferencedNames(templateText)) {
        // Names the store already has are only counted, never recreated.
        if (store.NameExists(name, true)) {
            ++result.existing;
            continue;
        }
        std::string problem = store.NewRecordNameProblem(name);
        if (!problem.empty()) {
            result.refused.push_back({std::move(name), std::move(problem)});
            continue;
        }
        records.push_back({std::move(name), fields.content, fields.type, fields.params});
    }
    // With nothing new the store is left untouched, but existing and refused still come back.
    if (records.empty()) return result;
    // The count is read before adding, because the new records follow the last one: with 10
    // records, three new names get 11, 12 and 13.
    const int first = store.RecordCount() + 1;
    if (!store.AddElementRecords(records)) {
        return Status::Failure("创建元素失败！" + store.LastErrorText());
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int recordNumber = first + static_cast<int>(i);
        // The name is moved into the result only after AddElement has used it.
        index.AddElement(library, records[i].name, records[i].type, recordNumber);
        result.created.push_back({std::move(records[i].name), recordNumber});
    }
    return result;
}

std::string TemplateElementsMessage(const TemplateElements& result) {
    std::string message = "本次创建了 " + std::to_string(result.created.size()) + " 个新元素！";
    if (result.refused.empty()) return message;
    message += "\n\n以下 " + std::to_string(result.refused.size()) + " 个名称无法创建元素：";
    for (const RefusedElementName& refused : result.refused) {
        message += "\n【" + refused.name + "】：" + refused.reason;
    }
    return message;
}

}  // namespace proseloom
