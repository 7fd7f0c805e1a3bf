#pragma once
// In-memory elements for composition tests.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/composition.h"
#include "core/records/element_records.h"

namespace proseloom::testing {

// Text parameters with the panel's usual defaults: line-break separator, sequential cycle.
inline TextParams SequentialText() {
    TextParams p;
    p.separators = "\r\n";
    p.cycleMode = static_cast<int>(CycleMode::Sequential);
    return p;
}

inline ElementRecord TextElement(const std::string& name, const std::string& content,
                                 const TextParams& params = SequentialText()) {
    return {name, content, static_cast<int>(ElementType::Text),
            FormatElementParams(ElementParams{params}, ElementType::Text)};
}

inline ElementRecord NumberingElement(const std::string& name, int start, int step = 1) {
    NumberingParams p;
    p.start = start;
    p.step = step;
    return {name, "", static_cast<int>(ElementType::Numbering),
            FormatElementParams(ElementParams{p}, ElementType::Numbering)};
}

// A set of element records served through CompositionRun::lookup; counts look-ups per name.
struct MemoryElements {
    std::map<std::string, ElementRecord> records;
    std::shared_ptr<std::map<std::string, int>> lookups =
        std::make_shared<std::map<std::string, int>>();

    void Add(const ElementRecord& record) { records[record.name] = record; }

    ElementLookup Lookup() const {
        auto copy = records;
        auto counts = lookups;
        return [copy, counts](const std::string& name) -> std::optional<ElementRecord> {
            ++(*counts)[name];
            const auto it = copy.find(name);
            if (it == copy.end()) return std::nullopt;
            return it->second;
        };
    }
};

// A run over the given elements with a fixed seed.
inline void PrepareRun(CompositionRun& run, const MemoryElements& elements, RandomGenerator& rng) {
    run.lookup = elements.Lookup();
    run.hooks.random = &rng;
}

}  // namespace proseloom::testing
