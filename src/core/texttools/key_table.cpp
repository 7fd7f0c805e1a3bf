#include "core/texttools/key_table.h"

#include <bit>
#include <cstring>
#include <functional>

namespace proseloom {

namespace {

// Stands in for the data of empty keys, so a null pointer always means an empty slot.
constexpr char kEmptyKey[1] = {0};

std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

}  // namespace

std::uint64_t KeyTable::HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

KeyTable::KeyTable(std::size_t expectedKeys) {
    // Room for the expected keys below the growth threshold of 0.7.
    const std::size_t capacity =
        std::bit_ceil(std::max<std::size_t>(16, expectedKeys * 10 / 7 + 1));
    m_slots.resize(capacity);
    m_mask = capacity - 1;
}

std::size_t KeyTable::Find(std::string_view key, std::uint64_t hash) const {
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        const Slot& slot = m_slots[i];
        if (slot.data == nullptr) return i;
        // memcmp may not be handed the null data of an empty view, even for no bytes.
        if (slot.tag == tag && (slot.length & ~kAgain) == key.size() &&
            (key.empty() || std::memcmp(slot.data, key.data(), key.size()) == 0))
            return i;
    }
}

void KeyTable::Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.data == nullptr) continue;
        const std::string_view key(slot.data, slot.length & ~kAgain);
        std::size_t i = HashOf(key) & m_mask;
        while (m_slots[i].data != nullptr) i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }
}

int KeyTable::Add(std::string_view key, std::uint64_t hash, const char** firstKey) {
    if ((m_size + 1) * 10 > m_slots.size() * 7) Grow();
    Slot& slot = m_slots[Find(key, hash)];
    if (slot.data == nullptr) {
        slot.data = key.empty() ? kEmptyKey : key.data();
        slot.length = static_cast<std::uint32_t>(key.size());
        slot.tag = TagOf(hash);
        ++m_size;
        return 1;
    }
    if (firstKey) *firstKey = slot.data;
    if ((slot.length & kAgain) != 0) return 3;
    slot.length |= kAgain;
    return 2;
}

int KeyTable::Occurrences(std::string_view key, std::uint64_t hash) const {
    const Slot& slot = m_slots[Find(key, hash)];
    if (slot.data == nullptr) return 0;
    return (slot.length & kAgain) != 0 ? 2 : 1;
}

}  // namespace proseloom
