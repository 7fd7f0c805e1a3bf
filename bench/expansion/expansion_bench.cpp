// Expansion time against the number of references in a template: one numbering element, and
// one text element drawn anew for every use. Prints the best of several runs per size.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/engine/composition.h"

namespace proseloom {
namespace {

ElementRecord Numbering() {
    NumberingParams p;
    p.start = 1;
    p.step = 1;
    return {"编号", "", static_cast<int>(ElementType::Numbering),
            FormatElementParams(ElementParams{p}, ElementType::Numbering)};
}

ElementRecord DistinctText() {
    TextParams p;
    p.separators = "\r\n";
    p.cycleMode = static_cast<int>(CycleMode::AdvancedRandom);
    p.distinctPerUse = true;
    std::string content;
    for (int i = 0; i < 1000; ++i)
        content += "这是第" + std::to_string(i) + "个句子，用来填充文章。\r\n";
    return {"句子", content, static_cast<int>(ElementType::Text),
            FormatElementParams(ElementParams{p}, ElementType::Text)};
}

// Paragraphs that name the sentence element: with cross-element sharing on, every value brings
// references of its own for the pass to take up.
ElementRecord NestedText() {
    TextParams p;
    p.separators = "\r\n";
    p.cycleMode = static_cast<int>(CycleMode::Random);
    p.distinctPerUse = true;
    std::string content;
    for (int i = 0; i < 100; ++i) content += "第" + std::to_string(i) + "段：【句子】【句子】\r\n";
    return {"段落", content, static_cast<int>(ElementType::Text),
            FormatElementParams(ElementParams{p}, ElementType::Text)};
}

std::string Template(const std::string& name, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "前文【" + name + "】后文";
    return text;
}

// Best wall time in milliseconds of expanding the template in a fresh run.
double TimeExpansion(const ElementRecord& element, int n, bool cross, std::size_t& outSize) {
    const std::string source = Template(element.name, n);
    double best = 1e300;
    const int rounds = n >= 100000 ? 5 : 20;
    for (int round = 0; round < rounds; ++round) {
        RandomGenerator rng(1);
        CompositionRun run;
        run.hooks.random = &rng;
        run.options.crossElementSame = cross;
        run.lookup = [&element](const std::string& name) -> std::optional<ElementRecord> {
            static const ElementRecord sentences = DistinctText();
            if (name == element.name) return element;
            if (name == sentences.name) return sentences;
            return std::nullopt;
        };
        std::string text = source;
        const auto start = std::chrono::steady_clock::now();
        ExpandReferences(run, text);
        const auto end = std::chrono::steady_clock::now();
        outSize = text.size();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

}  // namespace
}  // namespace proseloom

int main() {
    using namespace proseloom;
    // Keep freed memory in the process: otherwise every large buffer is a fresh mapping and the
    // figures measure the machine's page faults rather than the expansion.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const ElementRecord elements[] = {Numbering(), DistinctText(), NestedText()};
    const char* captions[] = {"numbering element", "text element, drawn per use",
                              "text element whose values name another (cross-element sharing on)"};
    for (int e = 0; e < 3; ++e) {
        std::printf("%s\n%10s %12s %14s %12s\n", captions[e], "references", "ms", "ns/reference",
                    "article MB");
        for (const int n : {1000, 10000, 100000}) {
            std::size_t size = 0;
            const double ms = TimeExpansion(elements[e], n, e == 2, size);
            std::printf("%10d %12.3f %14.1f %12.2f\n", n, ms, ms * 1e6 / n,
                        static_cast<double>(size) / (1 << 20));
        }
    }
    return 0;
}
