#pragma once
// A set of byte strings that stay owned by the caller's buffer, with a "seen again" mark per key:
// open addressing over 16-byte slots, so ten million keys cost a quarter of the memory of a
// node-based set and no allocation per key.

#include <cstdint>
#include <string_view>
#include <vector>

namespace proseloom {

class KeyTable {
public:
    explicit KeyTable(std::size_t expectedKeys = 0);

    // Counts one occurrence of key (which must outlive the table): 1 for a new key, 2 at its
    // second occurrence, 3 at every later one.
    int Add(std::string_view key) { return Add(key, HashOf(key)); }
    // The same with the key's hash already computed (HashOf); for a key seen before,
    // `firstKey` (when given) receives where the first key added of these bytes starts (a
    // stand-in outside every text for the empty key).
    int Add(std::string_view key, std::uint64_t hash, const char** firstKey = nullptr);
    // Asks the memory system for the slot a hash starts at, ahead of an Add.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }
    static std::uint64_t HashOf(std::string_view key);
    // 0 for a key never added, else 1 (seen once) or 2 (seen more than once).
    int Occurrences(std::string_view key) const { return Occurrences(key, HashOf(key)); }
    int Occurrences(std::string_view key, std::uint64_t hash) const;
    std::size_t Size() const { return m_size; }

private:
    struct Slot {
        const char* data = nullptr;  // nullptr: empty slot
        std::uint32_t length = 0;    // top bit: seen again
        std::uint32_t tag = 0;       // high bits of the hash, to skip most comparisons
    };
    static constexpr std::uint32_t kAgain = 0x80000000u;

    std::size_t Find(std::string_view key, std::uint64_t hash) const;
    void Grow();

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

}  // namespace proseloom
