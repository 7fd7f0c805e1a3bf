#pragma once
// 建套: elements made from the references of a template text.

#include <string>
#include <string_view>
#include <vector>

#include "core/records/element_records.h"
#include "core/textio/status.h"

namespace proseloom {

class ElementIndex;
class LibraryStore;

// The names of the "【name】" references of a template text (no 【, 】, CR or LF inside, so
// 【北【京】 names 京), in the order of their first reference, each once.
std::vector<std::string> ReferencedNames(std::string_view templateText);

struct CreatedElement {
    std::string name;
    int recordNumber = 0;
};

struct RefusedElementName {
    std::string name;
    std::string reason;
};

struct TemplateElements {
    std::vector<CreatedElement> created;      // in the order of their first reference
    std::vector<RefusedElementName> refused;  // names the store does not take
    int existing = 0;                         // names the library holds already (deleted too)
};

// Appends to library one element per referenced name it does not hold yet (deleted records
// count), with content, type and params of fields (its name is not used), all in one
// transaction, and adds them to the index. Names the store refuses are left out and listed.
// Fails, creating nothing, when the library cannot be selected or the records cannot be added.
Result<TemplateElements> CreateElementsFromTemplate(LibraryStore& store, std::string_view library,
                                                    std::string_view templateText,
                                                    const ElementRecord& fields,
                                                    ElementIndex& index);

// "本次创建了 N 个新元素！", followed by the refused names with their reasons.
std::string TemplateElementsMessage(const TemplateElements& result);

}  // namespace proseloom
