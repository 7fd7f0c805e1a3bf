#include "core/editing/wrap_known_names.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "core/library/element_index.h"
#include "core/textio/charset_conversion.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

constexpr std::string_view kOpen = "【";
constexpr std::string_view kClose = "】";
// An occurrence counts as inside a reference only when its 】 follows within this many GB18030
// bytes of its start.
constexpr std::size_t kReferenceWindow = 100;

// GB18030 length (1, 2 or 4) of every BMP code point, from one conversion of the whole plane:
// the LF after each character never occurs inside a GB18030 multi-byte sequence.
const std::array<unsigned char, 0x10000>& BmpGb18030Lengths() {
    static const auto lengths = [] {
        std::array<unsigned char, 0x10000> table{};
        table.fill(2);
        for (char32_t c = 0; c < 0x80; ++c) table[c] = 1;
        std::string plane;
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            AppendUtf8(plane, c);
            plane += '\n';
        }
        const std::string encoded = EncodedBytes(plane, "GB18030");
        std::size_t start = 0;
        char32_t c = 0x80;
        for (std::size_t i = 0; i < encoded.size() && c < 0x10000; ++i) {
            if (encoded[i] != '\n') continue;
            table[c] = static_cast<unsigned char>(std::min<std::size_t>(i - start, 4));
            start = i + 1;
            c = c == 0xD7FF ? 0xE000 : c + 1;
        }
        return table;
    }();
    return lengths;
}

// GB18030 length of text; counting stops once it reaches limit.
std::size_t Gb18030LengthUpTo(std::string_view text, std::size_t limit) {
    const auto& lengths = BmpGb18030Lengths();
    std::size_t total = 0;
    std::size_t i = 0;
    while (i < text.size() && total < limit) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++total;
            ++i;
            continue;
        }
        const char32_t c = DecodeChar(text, i);
        total += c < 0x10000 ? lengths[c] : 4;
    }
    return total;
}

bool HoldsBracket(std::string_view name) {
    return name.find(kOpen) != std::string_view::npos ||
           name.find(kClose) != std::string_view::npos;
}

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The key a name is filed under: its first two characters (one for a one-character name).
std::string_view LeadKey(std::string_view text, std::size_t at) {
    const std::size_t first = NextCharEnd(text, at);
    if (first >= text.size()) return text.substr(at, first - at);
    return text.substr(at, NextCharEnd(text, first) - at);
}

// Positions in the text being wrapped, in text order: original byte p is 4p + 2; a 】 inserted
// before it is 4p and a 【 inserted before it 4p + 1 (an inserted 】 always precedes an
// inserted 【 at the same place).
using Key = std::uint64_t;
Key Original(std::size_t p) { return Key{p} * 4 + 2; }
Key InsertedClose(std::size_t p) { return Key{p} * 4; }
Key InsertedOpen(std::size_t p) { return Key{p} * 4 + 1; }

constexpr Key kNoKey = ~Key{0};

// A set of keys below a limit: a bitset with a summary bit per word on each level above, so
// the next and the previous key are found in a few word operations, with no allocation per key.
class KeySet {
public:
    explicit KeySet(Key limit) {
        std::size_t bits = static_cast<std::size_t>(limit) + 1;
        do {
            bits = (bits + 63) / 64;
            m_levels.emplace_back(bits);
        } while (bits > 1);
    }

    void Insert(Key key) {
        for (auto& level : m_levels) {
            level[key / 64] |= Bit(key % 64);
            key /= 64;
        }
    }

    bool Contains(Key key) const { return (m_levels[0][key / 64] & Bit(key % 64)) != 0; }

    // The smallest key at or after `key`, or kNoKey.
    Key NextFrom(Key key) const {
        for (std::size_t level = 0; level < m_levels.size(); ++level) {
            const std::size_t word = key / 64;
            if (word >= m_levels[level].size()) return kNoKey;
            const std::uint64_t bits = m_levels[level][word] & (~std::uint64_t{0} << (key % 64));
            if (bits != 0) return Descend(level, word * 64 + std::countr_zero(bits), false);
            key = word + 1;
        }
        return kNoKey;
    }

    // The largest key before `key`, or kNoKey.
    Key Before(Key key) const {
        if (key == 0) return kNoKey;
        --key;
        for (std::size_t level = 0; level < m_levels.size(); ++level) {
            const std::size_t word = key / 64;
            const unsigned bit = key % 64;
            const std::uint64_t mask = bit == 63 ? ~std::uint64_t{0} : Bit(bit + 1) - 1;
            const std::uint64_t bits = m_levels[level][word] & mask;
            if (bits != 0) return Descend(level, word * 64 + 63 - std::countl_zero(bits), true);
            if (word == 0) return kNoKey;
            key = word - 1;
        }
        return kNoKey;
    }

private:
    static std::uint64_t Bit(unsigned bit) { return std::uint64_t{1} << bit; }

    // From a set bit on `level` down to the first or last key below it.
    Key Descend(std::size_t level, Key key, bool last) const {
        while (level-- > 0) {
            const std::uint64_t bits = m_levels[level][key];
            key = key * 64 + (last ? 63 - std::countl_zero(bits) : std::countr_zero(bits));
        }
        return key;
    }

    std::vector<std::vector<std::uint64_t>> m_levels;
};

struct Occurrence {
    std::uint32_t name;
    std::size_t start;
};

// The text with its brackets, original and inserted, as the names are worked through.
class Wrapping {
public:
    explicit Wrapping(std::string_view text)
        : m_text(text),
          m_opens(Original(text.size())),
          m_closes(Original(text.size())),
          m_inserted(Original(text.size())) {
        for (std::size_t p = m_text.find(kOpen); p != std::string_view::npos;
             p = m_text.find(kOpen, p + 1))
            m_opens.Insert(Original(p));
        for (std::size_t p = m_text.find(kClose); p != std::string_view::npos;
             p = m_text.find(kClose, p + 1))
            m_closes.Insert(Original(p));
    }

    // Works through the occurrences of one name, in text order.
    void WrapName(std::size_t length, const std::vector<std::size_t>& starts) {
        Key resume = 0;
        for (const std::size_t start : starts) {
            const std::size_t end = start + length;
            if (Original(start) < resume || CutByInsertion(start, end)) continue;
            if (const auto close = EnclosingClose(start, end, resume)) {
                resume = *close + 1;
                continue;
            }
            if (!PrecededByOpen(start)) Insert(InsertedOpen(start), m_opens);
            if (!FollowedByClose(end)) Insert(InsertedClose(end), m_closes);
            resume = InsertedOpen(end);
        }
    }

    std::string Result() const {
        std::string out;
        out.reserve(m_text.size() + m_insertedCount * kOpen.size());
        std::size_t copied = 0;
        for (Key key = m_inserted.NextFrom(0); key != kNoKey; key = m_inserted.NextFrom(key + 1)) {
            const std::size_t p = key / 4;
            out.append(m_text.substr(copied, p - copied));
            out.append(key % 4 == 0 ? kClose : kOpen);
            copied = p;
        }
        out.append(m_text.substr(copied));
        return out;
    }

private:
    // A bracket inserted between the occurrence's bytes: it no longer occurs.
    bool CutByInsertion(std::size_t start, std::size_t end) const {
        const Key next = m_inserted.NextFrom(InsertedClose(start + 1));
        return next != kNoKey && next < InsertedClose(end);
    }

    // The 】 of a reference already holding the occurrence: a 【 at or after resume before it,
    // no 【 between it and its 】, and that 】 close enough.
    std::optional<Key> EnclosingClose(std::size_t start, std::size_t end, Key resume) const {
        const Key before = m_opens.Before(Original(start));
        if (before == kNoKey || before < resume) return std::nullopt;
        const Key close = m_closes.NextFrom(InsertedClose(end));
        if (close == kNoKey) return std::nullopt;
        const Key open = m_opens.NextFrom(Original(start));
        if (open != kNoKey && open < close) return std::nullopt;
        const std::size_t closeAt = close / 4;
        if (Gb18030LengthUpTo(m_text.substr(start, closeAt - start), kReferenceWindow) >=
            kReferenceWindow)
            return std::nullopt;
        return close;
    }

    bool PrecededByOpen(std::size_t start) const {
        if (m_inserted.Contains(InsertedOpen(start))) return true;
        if (m_inserted.Contains(InsertedClose(start))) return false;
        return start >= kOpen.size() && m_text.substr(start - kOpen.size(), kOpen.size()) == kOpen;
    }

    bool FollowedByClose(std::size_t end) const {
        if (m_inserted.Contains(InsertedClose(end))) return true;
        if (m_inserted.Contains(InsertedOpen(end))) return false;
        return m_text.substr(end, kClose.size()) == kClose;
    }

    void Insert(Key key, KeySet& brackets) {
        m_inserted.Insert(key);
        ++m_insertedCount;
        brackets.Insert(key);
    }

    std::string_view m_text;
    KeySet m_opens;
    KeySet m_closes;
    KeySet m_inserted;
    std::size_t m_insertedCount = 0;
};

}  // namespace

struct WrapNames::Lookup {
    std::vector<std::string> names;  // in wrapping order
    // Names by their first two characters (one for one-character names), each group sorted by
    // the names' bytes so the names occurring at a place narrow down byte by byte.
    std::unordered_map<std::string, std::vector<std::uint32_t>, StringHash, std::equal_to<>> byLead;
    bool hasOneCharacterNames = false;
    // A bit per hash of every lead key: most places of a text start no name and are passed over
    // without a look-up.
    std::vector<std::uint64_t> leadBits = std::vector<std::uint64_t>(kLeadBits / 64);
    static constexpr std::size_t kLeadBits = std::size_t{1} << 20;
    static std::size_t LeadHash(std::string_view key) {
        std::uint64_t h = 1469598103934665603ull;
        for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29)) & (kLeadBits - 1);
    }
    void MarkLead(std::string_view key) {
        leadBits[LeadHash(key) / 64] |= std::uint64_t{1} << (LeadHash(key) % 64);
    }
    bool MayLead(std::string_view key) const {
        const std::size_t h = LeadHash(key);
        return (leadBits[h / 64] >> (h % 64)) & 1;
    }

    // Appends every name of the group `key` that occurs at text[at].
    void Collect(std::string_view text, std::size_t at, std::string_view key,
                 std::vector<Occurrence>& found) const {
        const auto group = byLead.find(key);
        if (group == byLead.end()) return;
        auto low = group->second.begin();
        auto high = group->second.end();
        for (std::size_t depth = key.size(); low != high; ++depth) {
            // Names as long as the part already matched sort first in the range.
            for (; low != high && names[*low].size() == depth; ++low) found.push_back({*low, at});
            if (low == high || at + depth >= text.size()) break;
            const char next = text[at + depth];
            low = std::lower_bound(low, high, next, [&](std::uint32_t i, char c) {
                return static_cast<unsigned char>(names[i][depth]) < static_cast<unsigned char>(c);
            });
            high = std::upper_bound(low, high, next, [&](char c, std::uint32_t i) {
                return static_cast<unsigned char>(c) < static_cast<unsigned char>(names[i][depth]);
            });
        }
    }
};

std::vector<std::string> KnownElementNames(const ElementIndex& index) {
    std::vector<std::string> names;
    for (const ElementIndexEntry& entry : index.Entries())
        if (!entry.excluded)
            names.insert(names.end(), entry.elementNames.begin(), entry.elementNames.end());
    return names;
}

WrapNames PrepareWrapNames(std::vector<std::string> names) {
    // Empty names would match everywhere and never move the search on.
    std::erase_if(names,
                  [](const std::string& name) { return name.empty() || HoldsBracket(name); });
    std::vector<std::size_t> lengths;
    lengths.reserve(names.size());
    for (const std::string& name : names)
        lengths.push_back(Gb18030LengthUpTo(name, std::string_view::npos));
    std::vector<std::uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return lengths[a] != lengths[b] ? lengths[a] > lengths[b] : a > b;
    });

    auto lookup = std::make_shared<WrapNames::Lookup>();
    WrapNames prepared;
    for (const std::uint32_t i : order) prepared.names.push_back(std::move(names[i]));
    lookup->names = prepared.names;
    for (std::uint32_t i = 0; i < lookup->names.size(); ++i) {
        const std::string& name = lookup->names[i];
        lookup->byLead[std::string(LeadKey(name, 0))].push_back(i);
        lookup->MarkLead(LeadKey(name, 0));
        if (NextCharEnd(name, 0) == name.size()) lookup->hasOneCharacterNames = true;
    }
    for (auto& [lead, group] : lookup->byLead)
        std::sort(group.begin(), group.end(), [&](std::uint32_t a, std::uint32_t b) {
            return lookup->names[a] != lookup->names[b] ? lookup->names[a] < lookup->names[b]
                                                        : a < b;
        });
    prepared.lookup = std::move(lookup);
    return prepared;
}

std::string WrapKnownNames(std::string_view text, const WrapNames& names) {
    if (!names.lookup || text.empty()) return std::string(text);
    const WrapNames::Lookup& lookup = *names.lookup;

    // One pass finds where any name occurs; insertions only add brackets, so no other name can
    // come to occur later.
    std::vector<Occurrence> found;
    // Each character's end is found once: it ends this place's first character and starts the
    // next place's.
    std::size_t firstEnd = text.empty() ? 0 : NextCharEnd(text, 0);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t secondEnd =
            firstEnd < text.size() ? NextCharEnd(text, firstEnd) : firstEnd;
        const std::string_view lead = text.substr(at, secondEnd - at);
        if (lookup.MayLead(lead)) lookup.Collect(text, at, lead, found);
        const std::size_t first = firstEnd - at;
        if (lookup.hasOneCharacterNames && first < lead.size() &&
            lookup.MayLead(lead.substr(0, first)))
            lookup.Collect(text, at, lead.substr(0, first), found);
        at = firstEnd;
        firstEnd = secondEnd;
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.name < b.name; });

    Wrapping wrapping(text);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < found.size();) {
        const std::uint32_t name = found[i].name;
        starts.clear();
        for (; i < found.size() && found[i].name == name; ++i) starts.push_back(found[i].start);
        wrapping.WrapName(lookup.names[name].size(), starts);
    }
    return wrapping.Result();
}

std::string WrapKnownNames(std::string_view text, const std::vector<std::string>& names) {
    // Only names whose first characters occur in the text need preparing.
    std::unordered_set<std::string_view> leads;
    for (std::size_t at = 0; at < text.size(); at = NextCharEnd(text, at)) {
        const std::string_view lead = LeadKey(text, at);
        leads.insert(lead);
        leads.insert(lead.substr(0, NextCharEnd(text, at) - at));
    }
    std::vector<std::string> present;
    for (const std::string& name : names)
        if (!name.empty() && leads.contains(LeadKey(name, 0))) present.push_back(name);
    return WrapKnownNames(text, PrepareWrapNames(std::move(present)));
}

std::size_t Gb18030Length(std::string_view text) {
    return Gb18030LengthUpTo(text, std::string_view::npos);
}

}  // namespace proseloom
