#pragma once

#include <string>
#include <vector>

#include "core/workspace/workspace.h"

namespace proseloom {

// The desktop program saves tree items by their position ("模板选中项", "元素打勾组", ...).
// When a command adds or removes items, later items move; this keeps the saved positions on
// the same libraries and entries, as the trees would when the desktop program made the change.
class SavedTreeState {
public:
    // Notes which items the saved positions refer to now.
    void Capture(Workspace& data);
    // Writes the positions those items have after the change (only keys whose text changes).
    void Restore(Workspace& data);

private:
    struct ItemRef {
        TreeItemKind kind = TreeItemKind::Root;
        std::string library;
        int recordNumber = 0;
        int oldIndex = 0;
    };
    struct SavedKey {
        LibraryKind tree;
        const char* key;
        bool isList;  // "1,3,7" lists, else a single number
        std::string oldText;
        std::vector<ItemRef> items;
    };
    std::vector<SavedKey> m_keys;
};

}  // namespace proseloom
