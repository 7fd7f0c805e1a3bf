#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/records/element_records.h"

namespace proseloom {

// Where a run finds the record of an element by its name; nothing when no source holds it.
// The engine reads elements only through this, so it needs to know nothing of where they live.
using ElementLookup = std::function<std::optional<ElementRecord>(const std::string& name)>;

}  // namespace proseloom
