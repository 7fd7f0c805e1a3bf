#pragma once

#include "core/library/element_index.h"
#include "core/library/library_store.h"
#include "core/records/element_lookup.h"

namespace proseloom {

// Finds elements through the index (first checked library in order wins) and reads them from the
// store by library name, so the store's current library and records stay where the trees left
// them. A record the index points to that cannot be read is a failure naming the library (and
// the store's reason, with the overflow file's path when that is what is missing); a library or
// record gone since the index was made is "not found". Index and store must outlive the lookup.
ElementLookup StoreElementLookup(const ElementIndex& index, LibraryStore& store);

}  // namespace proseloom
