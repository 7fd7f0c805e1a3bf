#pragma once
// Reading the suggested phrases out of an engine's answer: the block of a result page and the
// links in it, or the {"words":[...]} list.

#include <string>
#include <string_view>
#include <vector>

#include "core/web/longtail_engines.h"

namespace proseloom {

struct PageSuggestions {
    std::vector<std::string> phrases;  // trimmed, never empty, in page order
    // Links found; else 0 for a normal page without suggestions and -1 for a page the
    // parser does not recognise (neither block nor marker).
    int status = -1;
    bool Recognised() const { return status >= 0; }
};

// The first element matching `spec` (nested elements of the same tag counted), from its start
// tag to the end of its end tag, or to the end of the page when it is not closed. An attribute
// "class" matches one of the element's classes; other attributes match their whole value.
// Empty when there is none.
std::string_view FindFirstElement(std::string_view html, const ElementSpec& spec);

// Each "a" element of `block`: its content with tags removed, entities decoded and white
// space folded, trimmed. Empty phrases are left out.
std::vector<std::string> LinkTexts(std::string_view block);

// A result page read with the engine's block and marker.
PageSuggestions ParseResultPage(std::string_view html, const EngineProfile& profile);

// The values of "text" in the list after {"words":[ up to the next "]", after JavaScript
// unescaping, until the first empty one. Recognised when the list head is present.
PageSuggestions ParseWordList(std::string_view text);

// Either of the two, as the profile says.
PageSuggestions ParseEngineAnswer(std::string_view text, const EngineProfile& profile);

}  // namespace proseloom
