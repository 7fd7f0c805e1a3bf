#include "core/texttools/dedup.h"

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>

#include "core/texttools/key_table.h"

namespace proseloom {

namespace {

// Field `fieldNo` (from 1) of item cut at subSeparator; empty when the item has fewer fields.
std::string_view KeyOf(std::string_view item, std::string_view subSeparator, int fieldNo) {
    if (subSeparator.empty()) return item;
    std::size_t start = 0;
    for (int field = 1; field < fieldNo; ++field) {
        const std::size_t at = item.find(subSeparator, start);
        if (at == std::string_view::npos) return {};
        start = at + subSeparator.size();
    }
    const std::size_t end = item.find(subSeparator, start);
    return item.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

bool Keeps(DedupKind kind, int occurrences) {
    switch (kind) {
        case DedupKind::OnlyUnique:
            return occurrences == 1;
        case DedupKind::OnlyRepeated:
            return occurrences > 1;
        default:
            return true;
    }
}

// Items are packed as offset and length in one 63-bit value: 32 bits of length and 31 of
// offset, enough for any text up to 2 GiB.
constexpr unsigned kLengthBits = 32;
constexpr std::size_t kMaxPackedText = std::size_t{1} << 31;

std::size_t RoughLineCount(std::string_view bytes) { return bytes.size() / 24 + 16; }

// Which keys turned out repeated, marked by the byte where their first occurrence starts: a bit
// per byte of the text is far cheaper than looking every first key up again.
class RepeatMarks {
public:
    RepeatMarks(std::string_view text, bool wanted)
        : m_text(text), m_bits(wanted ? text.size() / 64 + 1 : 0) {}

    void Mark(const char* firstKey) {
        if (m_bits.empty()) return;
        const auto where = reinterpret_cast<std::uintptr_t>(firstKey);
        const auto start = reinterpret_cast<std::uintptr_t>(m_text.data());
        if (where < start || where >= start + m_text.size()) {
            m_emptyRepeated = true;  // the table's stand-in for the empty key
            return;
        }
        const std::size_t at = where - start;
        m_bits[at / 64] |= std::uint64_t{1} << (at % 64);
    }

    // `firstKey` must be a first occurrence as the table stored it.
    bool Repeated(std::string_view firstKey) const {
        if (firstKey.empty()) return m_emptyRepeated;
        const auto at = static_cast<std::size_t>(firstKey.data() - m_text.data());
        return (m_bits[at / 64] >> (at % 64)) & 1;
    }

private:
    std::string_view m_text;
    std::vector<std::uint64_t> m_bits;
    bool m_emptyRepeated = false;
};

// Adds lines to the table a batch at a time: the hashes of a batch are computed and their slots
// asked for first, so the cache misses of a batch overlap instead of following one another.
// visit(line, occurrence, first) gets each line with what Add said; false stops.
template <typename Visit>
void AddLines(std::string_view bytes, KeyTable& table, Visit&& visit) {
    constexpr std::size_t kBatch = 16;
    std::array<std::string_view, kBatch> lines;
    std::array<std::uint64_t, kBatch> hashes{};
    std::size_t count = 0;
    auto drain = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            const char* first = nullptr;
            const int occurrence = table.Add(lines[i], hashes[i], &first);
            if (!visit(lines[i], occurrence, first)) return false;
        }
        count = 0;
        return true;
    };
    const bool whole = ForEachLine(bytes, [&](std::string_view line) {
        lines[count] = line;
        hashes[count] = KeyTable::HashOf(line);
        table.Prefetch(hashes[count]);
        return ++count < kBatch || drain();
    });
    if (whole) drain();
}

// Calls use(i, hash) for i from 0 to n - 1 with the hash of keyAt(i), computed kAhead items
// early with its slot asked for, so that the cache misses of neighbouring keys overlap.
template <typename KeyAt, typename Use>
void WithHashesAhead(const KeyTable& table, std::size_t n, KeyAt&& keyAt, Use&& use) {
    constexpr std::size_t kAhead = 16;
    std::array<std::uint64_t, kAhead> ahead{};
    auto hashAhead = [&](std::size_t i) {
        ahead[i % kAhead] = KeyTable::HashOf(keyAt(i));
        table.Prefetch(ahead[i % kAhead]);
    };
    for (std::size_t i = 0; i < std::min(kAhead, n); ++i) hashAhead(i);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t hash = ahead[i % kAhead];
        if (i + kAhead < n) hashAhead(i + kAhead);
        use(i, hash);
    }
}

}  // namespace

void DedupItemsInto(std::string_view text, const DedupOptions& options, const ItemSink& sink) {
    const std::vector<std::string_view> items = SplitItems(text, options.separator);
    const int fieldNo = options.fieldNo > 0 ? options.fieldNo : 1;
    auto keyAt = [&](std::size_t i) { return KeyOf(items[i], options.subSeparator, fieldNo); };
    KeyTable keys(std::min(items.size(), RoughLineCount(text)));
    RepeatMarks repeats(text, options.kind != DedupKind::RemoveRepeats);
    std::vector<std::size_t> firsts;
    WithHashesAhead(keys, items.size(), keyAt, [&](std::size_t i, std::uint64_t hash) {
        const char* first = nullptr;
        const int occurrence = keys.Add(keyAt(i), hash, &first);
        if (occurrence == 1) firsts.push_back(i);
        if (occurrence == 2) repeats.Mark(first);
    });
    for (const std::size_t i : firsts) {
        if (items[i].empty()) continue;
        if (options.kind == DedupKind::RemoveRepeats ||
            Keeps(options.kind, repeats.Repeated(keyAt(i)) ? 2 : 1)) {
            if (!sink(items[i])) return;
        }
    }
}

std::vector<std::string_view> DedupItemViews(std::string_view text, const DedupOptions& options) {
    std::vector<std::string_view> kept;
    DedupItemsInto(text, options, [&](std::string_view item) {
        kept.push_back(item);
        return true;
    });
    return kept;
}

std::string DedupItems(std::string_view text, const DedupOptions& options) {
    return JoinItems(DedupItemViews(text, options), options.separator);
}

std::uint64_t FastDedupLines(std::string_view bytes, DedupKind kind, const ItemSink& sink) {
    KeyTable lines(RoughLineCount(bytes));
    std::uint64_t written = 0;
    auto give = [&](std::string_view line) {
        if (!sink(line)) return false;
        ++written;
        return true;
    };
    if (kind == DedupKind::OnlyUnique) {
        // A line seen once stands where it first came, so the first sightings in order are
        // the file order of the unique lines: no second pass over the bytes.
        std::vector<std::string_view> firsts;
        RepeatMarks repeats(bytes, true);
        AddLines(bytes, lines, [&](std::string_view line, int occurrence, const char* first) {
            if (occurrence == 1) firsts.push_back(line);
            if (occurrence == 2) repeats.Mark(first);
            return true;
        });
        for (std::string_view line : firsts)
            if (!repeats.Repeated(line) && !give(line)) break;
        return written;
    }
    // Kind 0 writes a line at its first occurrence, kind 2 at its second.
    const int wanted = kind == DedupKind::OnlyRepeated ? 2 : 1;
    AddLines(bytes, lines, [&](std::string_view line, int occurrence, const char*) {
        return occurrence != wanted || give(line);
    });
    return written;
}

void ShuffleItemsInto(std::string_view text, std::string_view separator, RandomGenerator& rng,
                      const ItemSink& sink) {
    const std::vector<std::string_view> items = SplitItems(text, separator);
    const auto n = static_cast<std::int64_t>(items.size());
    // The bag is listed up front, and with the items themselves (offset and length packed into
    // one value) rather than their numbers: a large range would otherwise be kept sparse in a
    // hash map, and every draw would cost one more cache miss on the way to the item.
    if (text.size() > kMaxPackedText) {
        ShuffleBag numbers;
        for (std::int64_t i = 0; i < n; ++i)
            if (!sink(items[static_cast<std::size_t>(numbers.Draw(rng, 1, n) - 1)])) return;
        return;
    }
    ShuffleBag bag;
    bag.pool.reserve(items.size());
    for (std::string_view item : items)
        bag.pool.push_back(static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(item.data() - text.data()) << kLengthBits) | item.size()));
    auto unpack = [&](std::int64_t packed) {
        const auto bits = static_cast<std::uint64_t>(packed);
        return text.substr(bits >> kLengthBits, bits & ((std::uint64_t{1} << kLengthBits) - 1));
    };
    if (n == 0) return;
    std::string_view next = unpack(bag.Draw(rng, 1, n));
    for (std::int64_t i = 0; i < n; ++i) {
        const std::string_view item = next;
        // Drawn one ahead, so the next item's bytes are on their way while this one is copied.
        if (i + 1 < n) {
            next = unpack(bag.Draw(rng, 1, n));
            __builtin_prefetch(next.data());
        }
        if (!sink(item)) return;
    }
}

std::vector<std::string_view> ShuffleItemViews(std::string_view text, std::string_view separator,
                                               RandomGenerator& rng) {
    std::vector<std::string_view> shuffled;
    ShuffleItemsInto(text, separator, rng, [&](std::string_view item) {
        shuffled.push_back(item);
        return true;
    });
    return shuffled;
}

std::string ShuffleItems(std::string_view text, std::string_view separator, RandomGenerator& rng) {
    return JoinItems(ShuffleItemViews(text, separator, rng), separator);
}

std::string FormatDuration(std::int64_t milliseconds) {
    struct Step {
        double divisor;
        double below;
        const char* unit;
    };
    static constexpr Step kSteps[] = {
        {60, 60, " 分"}, {60, 24, " 时"}, {24, 30, " 天"}, {30, 12, " 月"}, {12, 0, " 年"}};
    double value = static_cast<double>(milliseconds);
    const char* unit = " 毫秒";
    if (value >= 1000) {
        value /= 1000;
        unit = " 秒";
        if (value >= 60) {
            for (const Step& step : kSteps) {
                value /= step.divisor;
                unit = step.unit;
                if (step.below == 0 || value < step.below) break;
            }
        }
    }
    std::ostringstream text;
    text.precision(2);
    text << std::fixed << std::round(value * 100) / 100;
    std::string number = text.str();
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    return number + unit;
}

}  // namespace proseloom
