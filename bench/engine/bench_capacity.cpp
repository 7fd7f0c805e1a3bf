// Capacity estimate speed: a template of 200 references over 10,000 text elements of 20 blocks,
// some of which refer to two further elements, estimated through an in-memory lookup.
//
// bench_capacity [--elements N] [--references N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/engine/capacity.h"
#include "core/records/element_records.h"

namespace proseloom {
namespace {

// Names are 元素 followed by the decimal index. Both the elements and the template's references are
// built from them.
std::string Name(int i) { return "元素" + std::to_string(i); }

// Elements of the first half refer, in two of their 20 blocks, to elements of the second half.
std::unordered_map<std::string, ElementRecord> MakeElements(int count) {
    // CR LF is the separator, matching the CR LF that ends each of the 20 blocks built below.
    TextParams params;
    params.separators = "\r\n";
    const std::string text = FormatElementParams(ElementParams{params}, ElementType::Text);
    const int half = count / 2;
    std::unordered_map<std::string, ElementRecord> elements;
    for (int i = 0; i < count; ++i) {
        std::string content;
        for (int b = 0; b < 20; ++b) {
            content += "第" + std::to_string(b) + "句内容";
            // Only blocks 0 and 10 of the first-half elements get the two references. With count
            // 10,000, half is 5,000, and i = 1 refers to 元素5007 and 元素5014. Those are second-half
            // elements, which have no references of their own.
            if (b % 10 == 0 && i < half) {
                content += "【" + Name(half + (i * 7) % half) + "】和【" +
                           Name(half + (i * 13 + 1) % half) + "】";
            }
            content += "\r\n";
        }
        elements[Name(i)] = {Name(i), content, 0, text};
    }
    return elements;
}

int Main(int argc, char** argv) {
    int elementCount = 10000;
    int references = 200;
    // Flags are read in pairs and unknown ones are ignored. atoi gives 0 for text that is not a
    // number.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--elements") elementCount = std::atoi(argv[i + 1]);
        if (flag == "--references") references = std::atoi(argv[i + 1]);
    }
    const auto elements = MakeElements(elementCount);
    // A hit returns a copy of the record, and a miss returns an empty optional.
    const ElementLookup lookup = [&elements](const std::string& name) -> ElementLookupResult {
        const auto it = elements.find(name);
        if (it == elements.end()) return std::optional<ElementRecord>();
        return std::optional<ElementRecord>(it->second);
    };
    std::string text;
    // The stride is elementCount / references, 50 by default, giving 元素0, 元素50 … 元素9950.
    // references must not be 0.
    for (int r = 0; r < references; ++r)
        text += "【" + Name(r * (elementCount / references)) + "】，";
    std::vector<double> millis;
    std::string summary;
    std::size_t reached = 0;
    // Five rounds. After the sort, millis[2] is the median. The summary and the reached count come
    // from the last round.
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const Result<CapacityEstimate> estimate = EstimateCapacity({text}, lookup, {});
        const auto end = std::chrono::steady_clock::now();
        if (!estimate) {
            std::fprintf(stderr, "%s\n", estimate.Message().c_str());
            return 1;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        summary = CapacitySummary(*estimate);
        reached = estimate->elements.size();
    }
    std::sort(millis.begin(), millis.end());
    std::printf(
        "estimate: %d references over %d elements (%zu reached): %.1f ms (median of 5, "
        "target 100 ms)\n%s\n",
        references, elementCount, reached, millis[2], summary.c_str());
    return 0;
}

}  // namespace
}  // namespace proseloom

int main(int argc, char** argv) { return proseloom::Main(argc, argv); }
