#include "core/texttools/keyword_combine.h"

namespace proseloom {

std::vector<std::string> CrossGroupWords(std::string_view) { return {std::string()}; }

std::uint64_t CrossCount(const CrossOptions&) { return 0; }

PhraseCrosser::PhraseCrosser(const CrossOptions& options, RandomGenerator& rng)
    : m_rng(rng),
      m_vertical(options.vertical),
      m_horizontal(options.horizontal),
      m_noRepeat(options.noRepeat) {}

bool PhraseCrosser::Next(std::string&) { return false; }
bool PhraseCrosser::Advance() { return false; }
std::string_view PhraseCrosser::Yield(int) { return {}; }
bool PhraseCrosser::Build(std::string&) { return false; }

std::string CrossPhrases(const CrossOptions&, RandomGenerator&, const std::function<bool()>&) {
    return {};
}

void MergePairs(std::string_view, std::string_view, std::string_view, bool, RandomGenerator&,
                const ItemSink&) {}

void MergeRuns(std::string_view, int, std::string_view, bool, RandomGenerator&, const ItemSink&) {}

}  // namespace proseloom
