/*
 * Builds keyword phrases by running up to four word groups as nested loops, the innermost moving
 * fastest. PhraseCrosser's constructor fills all four groups, Advance steps the loops and asks
 * Yield for new words, and Build joins the non-empty words with drawn separators. Next drops the
 * phrases Build rejects and, in the Random order, lines already seen. CrossPhrases gathers the
 * phrases in memory, and CrossPhrasesToFile streams them in encoded chunks. MergePairs and
 * MergeRuns turn plain lists into lines for a sink.
 */
#include "core/texttools/keyword_combine.h"

#include <algorithm>

#include "core/textio/charset_conversion.h"
#include "core/textio/files.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

// Each character of the box one separator, a CR LF pair one; an empty box gives one empty one.
std::vector<std::string> SeparatorSet(std::string_view text) {
    // Each step takes one character through NextCharEnd and stretches a CR over a following LF.
    // The empty entry added for an empty box keeps the set non-empty, so every draw from it has a
    // range of at least one.
    std::vector<std::string> separators;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = NextCharEnd(text, i);
        if (text[i] == '\r' && end < text.size() && text[end] == '\n') ++end;
        separators.emplace_back(text.substr(i, end - i));
        i = end;
    }
    if (separators.empty()) separators.emplace_back();
    return separators;
}

std::size_t DrawIndex(ShuffleBag& bag, RandomGenerator& rng, std::size_t n) {
    // The bag draws from 1 to n, and subtracting one turns that into an index from 0 to n-1.
    return static_cast<std::size_t>(bag.Draw(rng, 1, static_cast<std::int64_t>(n)) - 1);
}

}  // namespace

std::vector<std::string> CrossGroupWords(std::string_view text) {
    std::vector<std::string> words;
    for (std::string_view line : WordLines(text)) words.emplace_back(line);
    // A group with no words still yields one empty word, so its loop has one pass and the product
    // stays non-zero; Build skips that word.
    if (words.empty()) words.emplace_back();
    return words;
}

std::uint64_t CrossCount(const CrossOptions& options) {
    std::uint64_t count = 1;
    const std::size_t groups = std::min<std::size_t>(options.groups.size(), kMaxCrossGroups);
    for (std::size_t g = 0; g < groups; ++g) {
        const auto words = static_cast<std::uint64_t>(CrossGroupWords(options.groups[g]).size());
        // Groups past the fourth are ignored, as the crosser uses only four, and on overflow the
        // count saturates. Groups of 3 and 2 words give 6.
        if (__builtin_mul_overflow(count, words, &count)) return UINT64_MAX;
    }
    return count;
}

PhraseCrosser::PhraseCrosser(const CrossOptions& options, RandomGenerator& rng)
    : m_rng(rng),
      m_vertical(options.vertical),
      m_horizontal(options.horizontal),
      m_noRepeat(options.noRepeat),
      m_separators(SeparatorSet(options.separators)) {
    for (std::size_t g = 0; g < kMaxCrossGroups; ++g) {
        // A missing group gets one empty word, so all four loops always run.
        m_words[g] = CrossGroupWords(g < options.groups.size() ? options.groups[g] : "");
    }
    m_total = CrossCount(options);
}

std::string_view PhraseCrosser::Yield(int group) {
    const auto g = static_cast<std::size_t>(group);
    const std::vector<std::string>& words = m_words[g];
    switch (m_vertical) {
        case VerticalOrder::Shuffled:
            return words[DrawIndex(m_groupBags[g], m_rng, words.size())];
        case VerticalOrder::Random: {
            const auto last = static_cast<std::int64_t>(words.size()) - 1;
            return words[static_cast<std::size_t>(m_rng.Uniform(0, last))];
        }
        default: {
            // The cursor wraps at the group size, and a loop yields once per pass, so the cursor
            // stays in step with m_pass.
            const std::string& word = words[m_cursor[g]];
            m_cursor[g] = (m_cursor[g] + 1) % words.size();
            return word;
        }
    }
}

// Moves the loops on by one combination, innermost fastest; false after the last one.
bool PhraseCrosser::Advance() {
    // Carries like an odometer. The innermost loop steps; a loop that runs out resets to 0 and
    // passes the step outward. Only the loop that stepped and the loops inside it take new words,
    // and outer words are kept. With 2 words in group 0, one in groups 1 and 2, and 3 in group 3,
    // passes (0,0,0,2) carry to (1,0,0,0).
    int group = kMaxCrossGroups - 1;
    if (!m_started) {
        m_started = true;
        group = -1;  // every loop starts with its first pass
    } else {
        while (group >= 0) {
            const auto g = static_cast<std::size_t>(group);
            if (++m_pass[g] < m_words[g].size()) break;
            m_pass[g] = 0;
            --group;
        }
        if (group < 0) return false;
        m_current[static_cast<std::size_t>(group)] = Yield(group);
    }
    for (int inner = group + 1; inner < kMaxCrossGroups; ++inner)
        m_current[static_cast<std::size_t>(inner)] = Yield(inner);
    // m_current holds views into m_words, which never changes after construction, so the views
    // stay valid.
    ++m_visited;
    return true;
}

bool PhraseCrosser::Build(std::string& phrase) {
    if (m_noRepeat) {
        // Any two equal non-empty words reject the combination; empty words never count as a
        // repeat.
        for (std::size_t a = 0; a < kMaxCrossGroups; ++a)
            for (std::size_t b = a + 1; b < kMaxCrossGroups; ++b)
                if (!m_current[a].empty() && m_current[a] == m_current[b]) return false;
    }
    phrase.clear();
    for (std::size_t p = 0; p < kMaxCrossGroups; ++p) {
        // When shuffled, each position takes a group index from the position bag instead of p.
        const std::size_t at = m_horizontal == HorizontalOrder::Shuffled
                                   ? DrawIndex(m_positionBag, m_rng, kMaxCrossGroups)
                                   : p;
        const std::string_view word = m_current[at];
        // A separator goes only between two words, so no phrase starts or ends with one.
        if (word.empty()) continue;
        // Only gaps draw, so one bag of separators spreads over the gaps of each phrase.
        if (!phrase.empty())
            phrase += m_separators[DrawIndex(m_separatorBag, m_rng, m_separators.size())];
        phrase += word;
    }
    return true;
}

bool PhraseCrosser::Next(std::string& phrase) {
    while (Advance()) {
        if (!Build(phrase)) continue;
        if (m_vertical != VerticalOrder::Random) return true;
        // Random draws repeat: only new, non-empty lines come out. A line-break separator makes
        // one phrase several lines, each judged on its own.
        if (phrase.find_first_of("\r\n") == std::string::npos) {
            if (!phrase.empty() && m_seen.insert(phrase).second) return true;
            continue;
        }
        std::string fresh;
        // Cutting at kCrLf cuts at any line break, so a drawn CR or LF separator splits the
        // phrase. Each line is checked against m_seen, and the new ones are rejoined with CR LF.
        for (std::string_view line : SplitItems(phrase, kCrLf)) {
            if (line.empty() || !m_seen.emplace(line).second) continue;
            if (!fresh.empty()) fresh += kCrLf;
            fresh += line;
        }
        if (fresh.empty()) continue;
        phrase = std::move(fresh);
        return true;
    }
    // Random order also ends when the combinations run out, so fewer phrases than CrossCount can
    // come out.
    return false;
}

std::string CrossPhrases(const CrossOptions& options, RandomGenerator& rng,
                         const std::function<bool()>& stopped) {
    PhraseCrosser crosser(options, rng);
    std::string out;
    std::string phrase;
    const bool random = options.vertical == VerticalOrder::Random;
    while (crosser.Next(phrase)) {
        // Random order puts CR LF between phrases; the other orders put it after each one.
        if (random && !out.empty()) out += kCrLf;
        out += phrase;
        if (!random) out += kCrLf;
        if (stopped && stopped()) break;
    }
    return out;
}

Result<std::uint64_t> CrossPhrasesToFile(const CrossOptions& options, RandomGenerator& rng,
                                         const std::string& path, TextEncoding encoding,
                                         const std::function<bool()>& stopped) {
    Result<UniqueFd> file = CreateFileForWriting(path, true);
    if (!file) return file.GetStatus();
    // A null charset name sends chunks through Utf8ToGb18030 instead of EncodedBytes.
    const char* charset = CharsetNameOf(encoding);
    std::string chunk;
    // Writes the gathered phrases; the whole of each chunk must land.
    auto flush = [&]() -> Status {
        if (chunk.empty()) return {};
        const std::string bytes = charset ? EncodedBytes(chunk, charset) : Utf8ToGb18030(chunk);
        chunk.clear();
        return WriteAll(file->Get(), bytes);
    };
    if (const std::string_view mark = BomOf(encoding); !mark.empty()) {
        if (Status written = WriteAll(file->Get(), mark); !written) return written;
    }
    PhraseCrosser crosser(options, rng);
    std::string phrase;
    std::uint64_t count = 0;
    while (crosser.Next(phrase)) {
        chunk += phrase;
        chunk += kCrLf;
        ++count;
        // Flushing at 1 MiB keeps memory flat however many phrases there are.
        if (chunk.size() >= (std::size_t{1} << 20)) {
            if (Status written = flush(); !written) return written;
        }
        if (stopped && stopped()) break;
    }
    // Both the last flush and the close are checked, so a file that failed to complete gives an
    // error, not a count.
    if (Status written = flush(); !written) return written;
    if (Status closed = file->Close(); !closed) return closed;
    return count;
}

void MergePairs(std::string_view list1, std::string_view list2, std::string_view separator,
                bool random, RandomGenerator& rng, const ItemSink& sink) {
    const std::vector<std::string_view> first = SplitItems(list1, kCrLf);
    std::vector<std::string_view> second = SplitItems(list2, kCrLf);
    const std::size_t n = first.size();
    // List 2 is cut to list 1's length or padded with empty views, so "a" with separator "-" and
    // no partner gives "a-".
    second.resize(n);
    ShuffleBag bag1;
    ShuffleBag bag2;
    std::string line;
    for (std::size_t i = 0; i < n; ++i) {
        // In Random mode each side draws from its own bag over the same range n.
        const std::size_t a = random ? DrawIndex(bag1, rng, n) : i;
        const std::size_t b = random ? DrawIndex(bag2, rng, n) : i;
        line.assign(first[a]);
        line += separator;
        line += second[b];
        if (!sink(line)) return;
    }
}

void MergeRuns(std::string_view list, int perLine, std::string_view separator, bool random,
               RandomGenerator& rng, const ItemSink& sink) {
    const std::vector<std::string_view> words = SplitItems(list, kCrLf);
    const std::size_t n = words.size();
    // With five words and perLine 2, this gives "w0 s w1", "w2 s w3" and then "w4".
    const auto run = static_cast<std::size_t>(std::max(perLine, 2));
    ShuffleBag bag;
    std::string line;
    for (std::size_t j = 0; j < n; ++j) {
        if (j % run != 0) line += separator;
        line += words[random ? DrawIndex(bag, rng, n) : j];
        // A line goes out at the end of each run or at the last word, so a short last run is kept;
        // a false sink stops the merge.
        if (j % run == run - 1 || j + 1 == n) {
            if (!sink(line)) return;
            line.clear();
        }
    }
}

}  // namespace proseloom
