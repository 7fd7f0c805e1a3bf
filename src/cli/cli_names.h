#pragma once

#include <optional>
#include <string>

#include "core/library/tree_order.h"
#include "core/records/element_records.h"

namespace proseloom {

// "template" or "element".
std::optional<LibraryKind> ParseKind(const std::string& word);
// "0".."4" or text, random, numbering, number, time.
std::optional<ElementType> ParseElementType(const std::string& word);

}  // namespace proseloom
