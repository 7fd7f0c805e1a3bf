// The content editor's logic with 100,000 element names and a 5 MB text of 80,000 references:
// colouring every line and one line, the candidate index and look-ups, and 全套 on 10 KB and 1 MB.
// Prints the median of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/editing/content_editing.h"
#include "core/editing/wrap_known_names.h"
#include "core/library/element_index.h"
#include "core/textio/regex.h"
#include "core/textio/utf8.h"

namespace {

using namespace proseloom;
using Clock = std::chrono::steady_clock;

// Ten libraries of 10,000 names each give the 100,000 names. The final flag of each entry is true
// only for the last library, which the summary line reports as the excluded one.
constexpr int kLibraries = 10;
constexpr int kNamesPerLibrary = 10000;
constexpr int kReferences = 80000;
// With 5 MB spread over 80,000 references, each reference and the text before it get about 65
// bytes, which MakeText uses to size the fill.
constexpr std::size_t kTextBytes = 5 * 1024 * 1024;
// With seven rounds, the median that Time returns is the fourth fastest.
constexpr int kRounds = 7;

// Characters drawn from a pool of common-looking ones, so names share first characters as
// real names do; a tenth of the names share a two-character prefix.
std::string RandomChinese(std::mt19937& random, int count) {
    // The range is inclusive, so 1,501 code points can be drawn, and each takes three bytes in
    // UTF-8. A narrow pool makes names more likely to share their first characters.
    std::uniform_int_distribution<int> pick(0x4E00, 0x4E00 + 1500);
    std::string text;
    for (int i = 0; i < count; ++i) AppendUtf8(text, static_cast<char32_t>(pick(random)));
    return text;
}

// Every name also goes into `names`, which MakeText samples. Element types cycle from 0 to 4, and
// record numbers start at 1 within each library.
ElementIndex MakeIndex(std::mt19937& random, std::vector<std::string>& names) {
    ElementIndex index;
    std::uniform_int_distribution<int> length(2, 6);
    for (int l = 0; l < kLibraries; ++l) {
        ElementIndexEntry entry{"库" + std::to_string(l), {}, {}, {}, l == kLibraries - 1};
        for (int i = 0; i < kNamesPerLibrary; ++i) {
            // i counts within a library, so 1,000 names per library, 10,000 in all, carry the
            // shared two-character prefix.
            std::string name = (i % 10 == 0 ? "北京" : "") + RandomChinese(random, length(random));
            // Every seventh name gets its index in ASCII digits appended. For example, i = 14 adds
            // "14", and i = 0 gets both the prefix and "0".
            if (i % 7 == 0) name += std::to_string(i);
            names.push_back(name);
            entry.elementNames.push_back(std::move(name));
            entry.elementTypes.push_back(i % 5);
            entry.recordNumbers.push_back(i + 1);
        }
        index.AddLibrary(std::move(entry));
    }
    return index;
}

// Lines of about 260 bytes, CR LF ended, holding 80,000 references in all (a few unknown).
std::string MakeText(std::mt19937& random, const std::vector<std::string>& names) {
    std::string text;
    text.reserve(kTextBytes + 4096);
    // fill = (5,242,880 / 80,000 − 17) / 3 = (65 − 17) / 3 = 16. The gap before each reference is
    // then 8 + (0..16) characters, 16 on average, which is 48 bytes.
    const std::size_t fill = (kTextBytes / kReferences - 17) / 3;  // characters between references
    std::uniform_int_distribution<std::size_t> pickName(0, names.size() - 1);
    for (int r = 0; r < kReferences; ++r) {
        text += RandomChinese(random, static_cast<int>(fill / 2 + random() % (fill + 1)));
        // Every 50th reference, 1,600 in all, uses a fixed bracketed name instead of one drawn
        // from `names`.
        text += r % 50 == 0 ? "【无此元素】" : "【" + names[pickName(random)] + "】";
        // A CR LF follows every fourth reference, so the text has 20,000 line ends.
        if (r % 4 == 3) text += "\r\n";
    }
    return text;
}

// The vector is taken by value so the caller's order is kept. It must not be empty, and for an
// even count the upper middle is returned.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median milliseconds of `rounds` runs of work.
double Time(const std::function<void()>& work, int rounds = kRounds) {
    // Each round is timed on its own, so the median discards slow outliers in either direction.
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return Median(ms);
}

void Report(const char* what, double ms, double goal) {
    // Any result above its goal is flagged with OVER at the end of the line.
    std::printf("%-58s %9.2f ms  (goal %g ms)%s\n", what, ms, goal, ms <= goal ? "" : "  OVER");
}

// Each view keeps its own '\n', and the '\r' before it. The views point into `text`, which must
// outlive them.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The <= makes a text ending in '\n' yield one more, empty, view. For "a\n" the views are
    // "a\n" and "". An empty text yields one empty view.
    while (start <= text.size()) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(start, end - start));
        if (lf == std::string_view::npos) break;
        start = end;
    }
    return lines;
}

// 【 and 】 are three bytes each in UTF-8. The i += 2 plus the loop's ++i skips all three, and every
// other byte is copied unchanged.
std::string WithoutBrackets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "【") == 0 || text.compare(i, 3, "】") == 0) {
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

int main() {
    // The fixed seed makes the names and the text the same on every run, because MakeIndex and
    // then MakeText draw from this engine in that order.
    std::mt19937 random(2026);
    std::vector<std::string> names;
    const ElementIndex index = MakeIndex(random, names);
    const std::string text = MakeText(random, names);
    const auto lines = Lines(text);
    std::printf("%zu element names in %d libraries (one excluded); text %.1f MB, %zu lines\n",
                names.size(), kLibraries, static_cast<double>(text.size()) / (1024 * 1024),
                lines.size());

    // Each round resets the count, so the printed figure comes from the last round.
    std::size_t spans = 0;
    Report("ReferenceSpans over every line", Time([&] {
               spans = 0;
               for (const auto line : lines) spans += ReferenceSpans(line, index).size();
           }),
           300);
    std::printf("  (%zu references coloured)\n", spans);
    // The same colouring with the pattern engine, for comparison with the hand scan.
    ScriptRegex pattern;
    // The pattern is a bracket, then one or more characters that are neither brackets nor CR or
    // LF, taken lazily, then the closing bracket. Group 1 is the name.
    pattern.Create("【([^【】\\r\\n]+?)】");
    Report("  the same with the pattern engine",
           Time(
               [&] {
                   spans = 0;
                   for (const auto line : lines) {
                       // Only names the index finds add to the count, to match what ReferenceSpans
                       // colours. This variant runs three rounds because it is slow.
                       const int count = pattern.Execute(line);
                       for (int i = 1; i <= count; ++i)
                           spans += index.FindElement(pattern.SubMatch(i, 1)).has_value();
                   }
               },
               3),
           300);
    // The middle of the roughly 20,001 views. With 101 rounds, the median is the 51st.
    const std::string_view line = lines[lines.size() / 2];
    Report("ReferenceSpans of one line",
           Time([&] { spans = ReferenceSpans(line, index).size(); }, 101), 30);
    Report("ReferenceSpans of the whole text as one 5 MB line",
           Time([&] { spans = ReferenceSpans(text, index).size(); }), 300);
    Report("ReferenceSpans of 4 KB in the middle of that line",
           Time(
               [&] {
                   // The range covers 4,096 bytes starting at the text's middle byte offset.
                   spans =
                       ReferenceSpans(text, index, text.size() / 2, text.size() / 2 + 4096).size();
               },
               101),
           30);

    // The candidates built in the last round are kept and used by every FindCandidates look-up
    // below.
    CandidateIndex candidates;
    Report("BuildCandidateIndex (once per index change)",
           Time([&] { candidates = BuildCandidateIndex(index); }), 1000);
    // The fragments run from the bare bracket to ASCII letters and to the prefix that 10,000 names
    // share. The number found for each is printed.
    for (const char* fragment : {"【", "【b", "【bj", "【北京", "【zzz"}) {
        std::size_t count = 0;
        const double ms = Time([&] { count = FindCandidates(candidates, fragment).size(); }, 101);
        const std::string what =
            std::string("FindCandidates ") + fragment + " (" + std::to_string(count) + " found)";
        Report(what.c_str(), ms, 20);
    }

    const std::vector<std::string> known = KnownElementNames(index);
    WrapNames prepared;
    Report("PrepareWrapNames (once per index change)",
           Time([&] { prepared = PrepareWrapNames(known); }), 1000);
    // Bracket-free text, so WrapKnownNames has bare names to find and wrap.
    const std::string plain = WithoutBrackets(text);
    for (const std::size_t bytes : {std::size_t{10 * 1024}, std::size_t{1024 * 1024}}) {
        // cut moves forward past UTF-8 continuation bytes (10xxxxxx), so the piece ends on a
        // character boundary. If byte 10,240 is the second byte of a character, cut stops at
        // 10,242.
        std::size_t cut = bytes;
        while (cut < plain.size() && (static_cast<unsigned char>(plain[cut]) & 0xC0) == 0x80) ++cut;
        const std::string_view piece(plain.data(), cut);
        std::string wrapped;
        // The goal is 50 ms for the 10 KB piece and 1,000 ms for the 1 MB piece.
        const double goal = bytes < 100000 ? 50 : 1000;
        const std::string what = "WrapKnownNames on " + std::to_string(bytes / 1024) + " KB";
        Report((what + ", names prepared").c_str(),
               Time([&] { wrapped = WrapKnownNames(piece, prepared); }), goal);
        // The overload that takes the raw names prepares them in every call. It runs only three
        // rounds.
        Report((what + ", names prepared in the call").c_str(),
               Time([&] { wrapped = WrapKnownNames(piece, known); }, 3), goal);
        std::size_t references = 0;
        // Counts the opening brackets in the last round's output, searching one byte past each
        // hit.
        for (std::size_t p = wrapped.find("【"); p != std::string::npos;
             p = wrapped.find("【", p + 1))
            ++references;
        std::printf("  (%zu references made)\n", references);
    }
    return 0;
}
