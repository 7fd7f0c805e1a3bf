#include "core/library/store_lookup.h"

namespace proseloom {

ElementLookup StoreElementLookup(const ElementIndex& index, LibraryStore& store) {
    return [&index, &store](const std::string& name) -> std::optional<ElementRecord> {
        const auto location = index.FindElement(name);
        if (!location) return std::nullopt;
        return store.ReadElementRecordIn(location->libraryName, location->recordNumber);
    };
}

}  // namespace proseloom
