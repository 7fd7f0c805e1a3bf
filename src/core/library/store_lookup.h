#pragma once

#include "core/library/element_index.h"
#include "core/library/library_store.h"
#include "core/records/element_lookup.h"

namespace proseloom {

// Finds elements through the index (first checked library in order wins) and reads them from the
// store by library name, so the store's current library and records stay where the trees left
// them. Index and store must outlive the lookup.
ElementLookup StoreElementLookup(const ElementIndex& index, LibraryStore& store);

}  // namespace proseloom
