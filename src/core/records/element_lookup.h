#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/records/element_records.h"
#include "core/textio/status.h"

namespace proseloom {

// Where a run finds the record of an element by its name: the record, nothing when no source holds
// it, or a failure when a source holds it but cannot be read (a damaged library, a missing
// overflow file), which a run must not take for an unknown name.
// The engine reads elements only through this, so it needs to know nothing of where they live.
using ElementLookupResult = Result<std::optional<ElementRecord>>;
using ElementLookup = std::function<ElementLookupResult(const std::string& name)>;

}  // namespace proseloom
