#pragma once
// Bringing grammars of other generators into the libraries: a Tracery grammar (JSON) or a
// spintax text ({a|b|c}, nested) becomes text elements, one block per alternative, and templates.
// Whatever the composer cannot do (modifiers, actions) is listed, never dropped silently.

#include <string>
#include <string_view>
#include <vector>

#include "core/library/library_store.h"
#include "core/records/element_records.h"
#include "core/textio/status.h"

namespace proseloom {

// A grammar turned into records, before anything is written.
struct ConvertedGrammar {
    std::vector<ElementRecord> elements;    // text elements, blocks as the params' separator cuts
    std::vector<TemplateRecord> templates;  // the origin's alternatives (Tracery), the text
    std::vector<std::string> notCarried;    // one line per thing that could not be carried over
};

// Converts a Tracery grammar: every rule an element, #symbol# as 【symbol】, every alternative
// of "origin" a template (a random template of the library then picks one, as Tracery does).
// Fails when the text is not JSON, not an object of rules whose values are strings or lists of
// strings, when a rule name cannot be an entry name, or when rules reach themselves (the
// composer would never finish them).
Result<ConvertedGrammar> ConvertTracery(std::string_view json);

// Converts a spintax text: every {..|..} group an element named "NAME-N" (groups inside a group
// are references in its blocks), the text with the groups replaced by references the template
// NAME. Fails on unbalanced braces, saying where.
Result<ConvertedGrammar> ConvertSpintax(std::string_view text, const std::string& name);

struct GrammarImportReport {
    int elements = 0;                   // elements written
    int templates = 0;                  // templates written
    std::vector<std::string> replaced;  // entries that went to the deleted list (restorable)
};

// Writes the converted records into the template library and the element library of the same
// name (both must exist). An entry whose name is taken is refused, unless `replace`: then the
// old entry goes to the deleted list first. Nothing is written when any name is refused.
Result<GrammarImportReport> WriteGrammar(LibraryStore& templates, LibraryStore& elements,
                                         const std::string& library,
                                         const ConvertedGrammar& grammar, bool replace);

// The lines of the report: what was written, then "无法保留：" and each thing not carried.
std::string GrammarImportText(const GrammarImportReport& report, const ConvertedGrammar& grammar,
                              const std::string& library);

}  // namespace proseloom
