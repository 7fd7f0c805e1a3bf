/*
 * Maps command-line words to library kinds and element types, giving nullopt for any other word.
 */
#include "cli/cli_names.h"

namespace proseloom {

std::optional<LibraryKind> ParseKind(const std::string& word) {
    if (word == "template") return LibraryKind::Template;
    if (word == "element") return LibraryKind::Element;
    return std::nullopt;
}

std::optional<ElementType> ParseElementType(const std::string& word) {
    // Each name's index is its type code, so "number" and "3" pick the same type through
    // ElementTypeFromCode.
    static const char* names[] = {"text", "random", "numbering", "number", "time"};
    for (int code = 0; code < 5; ++code)
        if (word == names[code] || word == std::to_string(code)) return ElementTypeFromCode(code);
    return std::nullopt;
}

}  // namespace proseloom
