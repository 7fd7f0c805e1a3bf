#include "core/library/store_lookup.h"

#include <sqlite3.h>

namespace proseloom {

ElementLookup StoreElementLookup(const ElementIndex& index, LibraryStore& store) {
    return [&index, &store](const std::string& name) -> ElementLookupResult {
        const auto location = index.FindElement(name);
        if (!location) return std::optional<ElementRecord>();
        const std::string& library = location->libraryName;
        std::optional<ElementRecord> record =
            store.ReadElementRecordIn(library, location->recordNumber);
        if (record) return record;
        // A library or record removed since the index was made no longer holds the name; any
        // other failure is damage, and the run must not go on as if the name were unknown.
        const int code = store.LastErrorCode();
        if (code == SQLITE_RANGE || code == SQLITE_NOTFOUND || !store.LibraryExists(library))
            return std::optional<ElementRecord>();
        return Status::Failure("无法读取元素库 " + library + " 中的元素“" + name + "”：" +
                               store.LastErrorText());
    };
}

}  // namespace proseloom
