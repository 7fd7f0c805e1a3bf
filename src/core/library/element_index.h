#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace proseloom {

// One element library in the index: its non-deleted elements in record order.
struct ElementIndexEntry {
    std::string libraryName;
    std::vector<std::string> elementNames;
    std::vector<int> elementTypes;   // parallel to elementNames
    std::vector<int> recordNumbers;  // parallel to elementNames
    bool excluded = false;           // library not checked: takes no part in generation
};

// Where FindElement found a name.
struct ElementLocation {
    std::string libraryName;
    int recordNumber = 0;
    int elementType = 0;
};

// The catalogue of element names, one entry per element library in element-tree order.
// Names are hashed per library so look-ups do not walk the lists.
class ElementIndex {
public:
    // The first non-excluded library in order holding name, and the first such element in it.
    std::optional<ElementLocation> FindElement(std::string_view name) const;

    // Removes the first entry named like entry, then appends entry.
    void AddLibrary(ElementIndexEntry entry);
    // Renames the first entry named oldName; an entry already named newName is dropped.
    void RenameLibrary(std::string_view oldName, std::string_view newName);
    // Sets excluded of the first entry named library.
    void SetExcluded(std::string_view library, bool excluded);
    // Appends an element to the first entry named library.
    void AddElement(std::string_view library, std::string_view name, int type, int recordNumber);
    // Removes the element of that record number from the first entry named library.
    void RemoveElement(std::string_view library, int recordNumber);
    // Removes the elements of these record numbers from the first entry named library at once.
    void RemoveElements(std::string_view library, const std::vector<int>& recordNumbers);
    // Renames the element of that record number.
    void RenameElement(std::string_view library, int recordNumber, std::string_view newName);
    // Changes the type of the element of that record number.
    void SetElementType(std::string_view library, int recordNumber, int type);
    // Drops the first entry named library (a deleted library must not be found again under a
    // name another library takes later).
    void RemoveLibrary(std::string_view library);

    // Drops every entry.
    void Clear();
    // The entries in order (read-only; change them through the operations above).
    const std::vector<ElementIndexEntry>& Entries() const { return m_entries; }
    // The first entry named library, or nullptr.
    const ElementIndexEntry* FindLibrary(std::string_view library) const;

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    // Name -> position of its first occurrence in the entry's lists.
    using NameTable = std::unordered_map<std::string, int, StringHash, std::equal_to<>>;

    int EntryPosition(std::string_view library) const;
    void RebuildTable(std::size_t entry);
    int FirstPosition(std::size_t entry, std::string_view name) const;
    // The first entry named library and the list position of recordNumber in it.
    bool Locate(std::string_view library, int recordNumber, std::size_t& entry,
                int& position) const;
    // Points name's table slot at its first occurrence from position from on, or drops it.
    void PointAtNextOf(std::size_t entry, const std::string& name, int from);

    std::vector<ElementIndexEntry> m_entries;
    std::vector<NameTable> m_tables;  // parallel to m_entries
};

}  // namespace proseloom
