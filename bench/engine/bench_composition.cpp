// Composition speed: the default template with three text elements, composed and titled in
// memory, next to a floor that only concatenates randomly chosen blocks into the same shape.
//
// bench_composition [--articles N] [--sizes-out FILE]
// --sizes-out writes the GB18030 byte size of the first articles, one a line, for
// bench_write_floor.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/generation_run.h"
#include "core/records/element_records.h"
#include "core/textio/text_files.h"

namespace proseloom {
namespace {

// One title and two keyword references, plus 11 content references over three paragraphs (3, 4,
// and 4 after a keyword). FloorArticle reproduces this same shape.
constexpr std::string_view kDefaultTemplate =
    "【标题元素】_【关键词元素】\r\n<p>【内容元素】，【内容元素】，【内容元素】。</p>\r\n"
    "<p>【内容元素】，【内容元素】，【内容元素】，【内容元素】。</p>\r\n"
    "<p>【关键词元素】。【内容元素】，【内容元素】，【内容元素】，【内容元素】。</p>";

// Every character here is three UTF-8 bytes. MakeBlocks divides the size by 3 to count them and
// takes the k-th with substr(k * 3, 3).
constexpr std::string_view kCharacters =
    "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子"
    "说"
    "产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当"
    "使点"
    "从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明"
    "看原又";

// `count` blocks of `minChars` to `maxChars` characters drawn from a fixed set.
std::vector<std::string> MakeBlocks(std::mt19937_64& rng, int count, int minChars, int maxChars) {
    const std::size_t characters = kCharacters.size() / 3;
    std::uniform_int_distribution<int> length(minChars, maxChars);
    std::uniform_int_distribution<std::size_t> pick(0, characters - 1);
    std::vector<std::string> blocks(count);
    for (std::string& block : blocks) {
        // The length is drawn once per block, then that many characters are drawn uniformly.
        for (int n = length(rng); n > 0; --n) block.append(kCharacters.substr(pick(rng) * 3, 3));
    }
    return blocks;
}

// Every block, the last included, is followed by CR LF.
std::string JoinLines(const std::vector<std::string>& blocks) {
    std::string text;
    for (const std::string& block : blocks) text += block + "\r\n";
    return text;
}

// The three pools: 1,000 titles of 8–16 characters, 1,000 keywords of 2–5, and 10,000 contents of
// 10–30.
struct Blocks {
    std::vector<std::string> titles, keywords, contents;
};

// The floor: the template's shape filled with uniformly chosen blocks, nothing else.
std::string FloorArticle(const Blocks& b, std::mt19937_64& rng) {
    // A uniform index into the list, which must not be empty.
    auto pick = [&rng](const std::vector<std::string>& list) -> const std::string& {
        return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)];
    };
    std::string a;
    a += pick(b.titles) + "_" + pick(b.keywords) + "\r\n<p>";
    a += pick(b.contents) + "，" + pick(b.contents) + "，" + pick(b.contents) + "。</p>\r\n<p>";
    a += pick(b.contents) + "，" + pick(b.contents) + "，" + pick(b.contents) + "，";
    a += pick(b.contents) + "。</p>\r\n<p>" + pick(b.keywords) + "。";
    a += pick(b.contents) + "，" + pick(b.contents) + "，" + pick(b.contents) + "，";
    a += pick(b.contents) + "。</p>";
    return a;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Timing {
    double seconds = 0;
    double bytes = 0;
};

// Composes `articles` articles (titled when asked) in one run; keeps the first `keep`.
Timing TimeComposition(const RunSelection& selection, long articles, bool titles, long keep,
                       std::vector<std::string>& kept) {
    RandomGenerator random(7);
    GenerationRun run;
    // A start that fails returns seconds = −1. Main stops on that value.
    const RunStart start = StartRun(run, GenerationSettings{}, selection, CompositionOptions{},
                                    true, random, RunCallbacks{});
    if (start.outcome != StartOutcome::Started) {
        std::fprintf(stderr, "run did not start: %s\n", start.warning.c_str());
        return {-1, 0};
    }
    Timing timing;
    const auto t0 = std::chrono::steady_clock::now();
    // Only the composition loop is timed. StartRun and EndRun fall outside the clock.
    for (long i = 0; i < articles; ++i) {
        ComposeArticle(run.composition);
        // Timing titled and untitled runs separately lets Main report the title cost as their
        // difference.
        if (titles) MakeTitle(run.composition, run.settings.title, run.titleWords);
        timing.bytes += static_cast<double>(run.composition.article.size());
        // The first `keep` articles are copied for the GB18030 size file.
        if (i < keep) kept.push_back(run.composition.article);
    }
    timing.seconds = Seconds(std::chrono::steady_clock::now() - t0);
    EndRun(run);
    return timing;
}

Timing TimeFloor(const Blocks& blocks, long articles) {
    // The same seed in every round, so each round builds the same floor articles.
    std::mt19937_64 rng(7);
    Timing timing;
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < articles; ++i)
        timing.bytes += static_cast<double>(FloorArticle(blocks, rng).size());
    timing.seconds = Seconds(std::chrono::steady_clock::now() - t0);
    return timing;
}

int Main(int argc, char** argv) {
    long articles = 100000;
    std::string sizesOut;
    // Flags are read in pairs, and unknown ones are ignored. strtol gives 0 for text that is not a
    // number.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--articles")
            articles = std::strtol(argv[i + 1], nullptr, 10);
        else if (flag == "--sizes-out")
            sizesOut = argv[i + 1];
    }

    std::mt19937_64 blockRng(2026);
    // A braced list is evaluated left to right, so titles, keywords and contents are always drawn
    // in that order from the seeded engine.
    const Blocks blocks{MakeBlocks(blockRng, 1000, 8, 16), MakeBlocks(blockRng, 1000, 2, 5),
                        MakeBlocks(blockRng, 10000, 10, 30)};
    std::map<std::string, ElementRecord, std::less<>> elements;
    const std::string params = FormatElementParams(TextParams{}, ElementType::Text);
    elements["标题元素"] = {"标题元素", JoinLines(blocks.titles), 0, params};
    elements["关键词元素"] = {"关键词元素", JoinLines(blocks.keywords), 0, params};
    elements["内容元素"] = {"内容元素", JoinLines(blocks.contents), 0, params};

    RunSelection selection;
    selection.templateSelected = true;
    selection.templates = {std::string(kDefaultTemplate)};
    selection.elementLibraries = {"元素库"};
    // Returns a copy of the record for a known name, or nullopt.
    selection.lookup = [&elements](const std::string& name) -> std::optional<ElementRecord> {
        auto it = elements.find(name);
        if (it == elements.end()) return std::nullopt;
        return it->second;
    };

    // Best of five rounds each: the machine is shared, so single rounds are noisy.
    Timing compose, composeOnly, floor;
    std::vector<std::string> kept;
    // At most 10,000 articles are kept, and only when --sizes-out is given. Only round 0 passes
    // keep, so `kept` is filled once and not five times.
    const long keep = sizesOut.empty() ? 0 : std::min(articles, 10000L);
    for (int round = 0; round < 5; ++round) {
        Timing c = TimeComposition(selection, articles, true, round == 0 ? keep : 0, kept);
        Timing o = TimeComposition(selection, articles, false, 0, kept);
        Timing f = TimeFloor(blocks, articles);
        if (c.seconds < 0 || o.seconds < 0) return 1;
        // For each kind, the fastest of the five rounds is kept.
        if (round == 0 || c.seconds < compose.seconds) compose = c;
        if (round == 0 || o.seconds < composeOnly.seconds) composeOnly = o;
        if (round == 0 || f.seconds < floor.seconds) floor = f;
    }

    const double count = static_cast<double>(articles);
    std::printf("composition: %ld articles in %.3f s = %.0f articles/s (avg %.0f bytes UTF-8)\n",
                articles, compose.seconds, count / compose.seconds, compose.bytes / count);
    // Title time is the titled best minus the untitled best. Noise can make this small or even
    // negative.
    std::printf("  of which titles: %.3f s (composition alone %.0f articles/s)\n",
                compose.seconds - composeOnly.seconds, count / composeOnly.seconds);
    std::printf("floor:       %ld articles in %.3f s = %.0f articles/s (avg %.0f bytes UTF-8)\n",
                articles, floor.seconds, count / floor.seconds, floor.bytes / count);
    // The ratio compares the titled composition time with the floor's time.
    std::printf("ratio:       composition takes %.2fx the floor's time (target <= 3)\n",
                compose.seconds / floor.seconds);

    if (!sizesOut.empty()) {
        std::ofstream out(sizesOut);
        // Each kept article is converted to GB18030, and its byte count is written on its own
        // line.
        for (const std::string& article : kept) out << Utf8ToGb18030(article).size() << '\n';
    }
    return 0;
}

}  // namespace
}  // namespace proseloom

int main(int argc, char** argv) { return proseloom::Main(argc, argv); }
