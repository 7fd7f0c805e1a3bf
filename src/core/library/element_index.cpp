/*
 * Keeps parallel lists of names, types and record numbers for each element library, and beside
 * each one a hash table from name to the position of its first occurrence. m_entries and m_tables
 * stay parallel: every operation that adds or erases an entry does the same to its table. Edits
 * find an element by library name and record number, change the lists, then repair the table so
 * FindElement can answer by hash.
 */
#include "core/library/element_index.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace proseloom {

// Linear search: with duplicate library names the first one wins, and -1 means absent.
int ElementIndex::EntryPosition(std::string_view library) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].libraryName == library) return static_cast<int>(i);
    }
    return -1;
}

void ElementIndex::RebuildTable(std::size_t entry) {
    NameTable& table = m_tables[entry];
    table.clear();
    const auto& names = m_entries[entry].elementNames;
    table.reserve(names.size());
    // emplace does not overwrite, so a name that appears twice keeps the position of its first
    // occurrence.
    for (std::size_t i = 0; i < names.size(); ++i) table.emplace(names[i], static_cast<int>(i));
}

int ElementIndex::FirstPosition(std::size_t entry, std::string_view name) const {
    const auto it = m_tables[entry].find(name);
    return it == m_tables[entry].end() ? -1 : it->second;
}

std::optional<ElementLocation> ElementIndex::FindElement(std::string_view name) const {
    // Libraries are searched in entry order, and an excluded library is skipped even when it holds
    // the name.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].excluded) continue;
        const int at = FirstPosition(i, name);
        if (at < 0) continue;
        const ElementIndexEntry& entry = m_entries[i];
        return ElementLocation{entry.libraryName, entry.recordNumbers[static_cast<std::size_t>(at)],
                               entry.elementTypes[static_cast<std::size_t>(at)]};
    }
    return std::nullopt;
}

void ElementIndex::AddLibrary(ElementIndexEntry entry) {
    // Parallel lists of unequal length would break look-ups; keep the common length.
    const std::size_t size = std::min(
        {entry.elementNames.size(), entry.elementTypes.size(), entry.recordNumbers.size()});
    entry.elementNames.resize(size);
    entry.elementTypes.resize(size);
    entry.recordNumbers.resize(size);
    // The old entry is erased and the new one appended, so re-adding a library moves it to the end
    // of the search order.
    const int old = EntryPosition(entry.libraryName);
    if (old >= 0) {
        m_entries.erase(m_entries.begin() + old);
        m_tables.erase(m_tables.begin() + old);
    }
    m_entries.push_back(std::move(entry));
    m_tables.emplace_back();
    RebuildTable(m_entries.size() - 1);
}

void ElementIndex::RenameLibrary(std::string_view oldName, std::string_view newName) {
    if (oldName == newName || EntryPosition(oldName) < 0) return;
    // An entry already under the new name is stale (the store refuses to rename onto a library
    // that exists): the renamed library takes its place.
    RemoveLibrary(newName);
    // Looked up again after RemoveLibrary, because erasing an earlier entry shifts the positions.
    m_entries[static_cast<std::size_t>(EntryPosition(oldName))].libraryName = newName;
}

void ElementIndex::SetExcluded(std::string_view library, bool excluded) {
    const int at = EntryPosition(library);
    if (at >= 0) m_entries[static_cast<std::size_t>(at)].excluded = excluded;
}

void ElementIndex::AddElement(std::string_view library, std::string_view name, int type,
                              int recordNumber) {
    const int at = EntryPosition(library);
    if (at < 0) return;
    ElementIndexEntry& entry = m_entries[static_cast<std::size_t>(at)];
    entry.elementNames.emplace_back(name);
    entry.elementTypes.push_back(type);
    entry.recordNumbers.push_back(recordNumber);
    // emplace leaves an existing slot alone, so a name already present keeps pointing at its
    // earlier occurrence.
    m_tables[static_cast<std::size_t>(at)].emplace(name,
                                                   static_cast<int>(entry.elementNames.size() - 1));
}

bool ElementIndex::Locate(std::string_view library, int recordNumber, std::size_t& entry,
                          int& position) const {
    const int at = EntryPosition(library);
    if (at < 0) return false;
    entry = static_cast<std::size_t>(at);
    const auto& numbers = m_entries[entry].recordNumbers;
    // Record numbers are searched linearly; on a miss, position is the list length and the result
    // is false.
    const auto it = std::find(numbers.begin(), numbers.end(), recordNumber);
    position = static_cast<int>(it - numbers.begin());
    return it != numbers.end();
}

void ElementIndex::PointAtNextOf(std::size_t entry, const std::string& name, int from) {
    NameTable& table = m_tables[entry];
    const auto& names = m_entries[entry].elementNames;
    // Only positions from `from` on are searched, so an occurrence before `from` is never chosen.
    const auto next = std::find(names.begin() + from, names.end(), name);
    if (next == names.end()) {
        table.erase(name);
    } else {
        table[name] = static_cast<int>(next - names.begin());
    }
}

void ElementIndex::RemoveElement(std::string_view library, int recordNumber) {
    std::size_t e = 0;
    int position = 0;
    if (!Locate(library, recordNumber, e, position)) return;
    ElementIndexEntry& entry = m_entries[e];
    const std::string name = std::move(entry.elementNames[static_cast<std::size_t>(position)]);
    entry.elementNames.erase(entry.elementNames.begin() + position);
    entry.elementTypes.erase(entry.elementTypes.begin() + position);
    entry.recordNumbers.erase(entry.recordNumbers.begin() + position);
    // Later positions shift down by one; the removed name may have a later occurrence.
    for (auto& [key, first] : m_tables[e]) {
        if (first > position) --first;
    }
    // The slot moves only when the removed element was the name's first occurrence, and searching
    // from position reaches what used to be the next element. Example: for names a, b, a, removing
    // position 0 moves b to 0; a stays at 0, then moves to 1.
    if (FirstPosition(e, name) == position) PointAtNextOf(e, name, position);
}

void ElementIndex::RemoveElements(std::string_view library, const std::vector<int>& recordNumbers) {
    // A few go one by one: rebuilding the name table of a large library costs more.
    constexpr std::size_t kFewRemovals = 8;
    if (recordNumbers.size() <= kFewRemovals) {
        for (int record : recordNumbers) RemoveElement(library, record);
        return;
    }
    const int at = EntryPosition(library);
    if (at < 0) return;
    const std::unordered_set<int> gone(recordNumbers.begin(), recordNumbers.end());
    ElementIndexEntry& entry = m_entries[static_cast<std::size_t>(at)];
    std::size_t kept = 0;
    // Compacts the kept elements forward in one pass, keeping their order.
    for (std::size_t i = 0; i < entry.recordNumbers.size(); ++i) {
        if (gone.contains(entry.recordNumbers[i])) continue;
        entry.elementNames[kept] = std::move(entry.elementNames[i]);
        entry.elementTypes[kept] = entry.elementTypes[i];
        entry.recordNumbers[kept] = entry.recordNumbers[i];
        ++kept;
    }
    entry.elementNames.resize(kept);
    entry.elementTypes.resize(kept);
    entry.recordNumbers.resize(kept);
    // One pass over the names instead of one per removed element.
    RebuildTable(static_cast<std::size_t>(at));
}

void ElementIndex::RenameElement(std::string_view library, int recordNumber,
                                 std::string_view newName) {
    std::size_t e = 0;
    int position = 0;
    if (!Locate(library, recordNumber, e, position)) return;
    std::string& slot = m_entries[e].elementNames[static_cast<std::size_t>(position)];
    const std::string oldName = std::exchange(slot, std::string(newName));
    // The slot at position already holds newName, so the old name's next occurrence is searched
    // from position + 1. Example: in x, y, x, renaming position 0 to z points x at 2 and z at 0.
    if (FirstPosition(e, oldName) == position) PointAtNextOf(e, oldName, position + 1);
    const int first = FirstPosition(e, newName);
    // newName takes this position only when it had no slot or its first occurrence came later.
    if (first < 0 || first > position) m_tables[e][slot] = position;
}

void ElementIndex::SetElementType(std::string_view library, int recordNumber, int type) {
    std::size_t e = 0;
    int position = 0;
    // A type change leaves the names and the table untouched.
    if (Locate(library, recordNumber, e, position))
        m_entries[e].elementTypes[static_cast<std::size_t>(position)] = type;
}

void ElementIndex::RemoveLibrary(std::string_view library) {
    const int at = EntryPosition(library);
    if (at < 0) return;
    // The entry and its table are erased together so they stay parallel.
    m_entries.erase(m_entries.begin() + at);
    m_tables.erase(m_tables.begin() + at);
}

void ElementIndex::Clear() {
    m_entries.clear();
    m_tables.clear();
}

const ElementIndexEntry* ElementIndex::FindLibrary(std::string_view library) const {
    const int at = EntryPosition(library);
    return at < 0 ? nullptr : &m_entries[static_cast<std::size_t>(at)];
}

}  // namespace proseloom
