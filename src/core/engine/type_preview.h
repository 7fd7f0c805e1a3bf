#pragma once

#include <optional>
#include <string>

#include "core/engine/random.h"
#include "core/records/element_panel.h"

namespace proseloom {

// The preview a generated-value page shows in the element editor: a caption line, a blank line
// and one value of a fresh element built from the page (so numbering shows its start value).
// Nothing for the 文本 page, which has no preview.
std::optional<std::string> TypePreview(const ElementPanelState& state, ElementType page,
                                       RandomGenerator& rng = DefaultRandom());

}  // namespace proseloom
