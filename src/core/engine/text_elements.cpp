/*
 * Cuts an element's text into blocks and hands them out one per draw. BuildTextBlocks must run
 * first: it cuts the content at separators (one plain, or several caseless), into random-length
 * strides, or into lines naming files. It also fills blockCount, separatorList, pathSources and
 * pathFound. DrawBlock then picks an index through NextIndex, which moves element.position or
 * element.bag by the cycle mode, and reports each draw to run.hooks.onDraw. For a path list it
 * returns the named file whole, or a block of that file cut on first use into its own PathSource.
 * When a non-random sequence passes its end, ApplyExhaustion decides whether it restarts or stops.
 */
#include "core/engine/text_elements.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/engine/composition.h"
#include "core/textio/text_files.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";
constexpr std::string_view kReferenceOpen = "\xE3\x80\x90";  // 【

bool IsBreakByte(char c) { return c == '\r' || c == '\n'; }

// Length of the line break at text[i] (CR LF 2, lone CR or LF 1), 0 when there is none.
std::size_t BreakLength(std::string_view text, std::size_t i) {
    if (i >= text.size() || !IsBreakByte(text[i])) return 0;
    // Example: at "\r\n" the result is 2; at a CR followed by another byte, or a CR that ends the
    // text, it is 1.
    return (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
}

// Bytes of the character at text[i]; CR LF is one character.
std::size_t CharLength(std::string_view text, std::size_t i) {
    // Treating CR LF as one character keeps splits and stride counts from landing between the CR
    // and the LF.
    if (const std::size_t br = BreakLength(text, i)) return br;
    return NextCharEnd(text, i) - i;
}

// Bytes of text matched by sep at position i, or nothing. A line break in sep matches any line
// break in text; with caseless, ASCII letters match either case.
std::optional<std::size_t> MatchAt(std::string_view text, std::size_t i, std::string_view sep,
                                   bool caseless) {
    std::size_t t = i;
    std::size_t s = 0;
    while (s < sep.size()) {
        // Example: a separator "\r\n" matches a lone "\n" in text, using 1 text byte for its 2
        // separator bytes.
        if (const std::size_t sepBreak = BreakLength(sep, s)) {
            const std::size_t textBreak = BreakLength(text, t);
            if (textBreak == 0) return std::nullopt;
            s += sepBreak;
            t += textBreak;
            continue;
        }
        if (t >= text.size()) return std::nullopt;
        const bool same = caseless ? AsciiLower(text[t]) == AsciiLower(sep[s]) : text[t] == sep[s];
        if (!same) return std::nullopt;
        ++s;
        ++t;
    }
    // The bytes used in text, which can differ from sep.size() when line breaks of different forms
    // matched.
    return t - i;
}

// Expects i < line.size(); len is set only when the result is true.
bool IsBlankAt(std::string_view line, std::size_t i, std::size_t& len) {
    if (line[i] == ' ' || line[i] == '\t') {
        len = 1;
        return true;
    }
    if (line.substr(i, kFullWidthSpace.size()) == kFullWidthSpace) {
        len = kFullWidthSpace.size();
        return true;
    }
    return false;
}

std::string_view TrimBlanks(std::string_view line) {
    std::size_t len = 0;
    while (!line.empty() && IsBlankAt(line, 0, len)) line.remove_prefix(len);
    while (!line.empty()) {
        const std::size_t last = line.size() - 1;
        if (line[last] == ' ' || line[last] == '\t') {
            line.remove_suffix(1);
        } else if (line.size() >= 3 && line.substr(line.size() - 3) == kFullWidthSpace) {
            line.remove_suffix(3);
        } else {
            break;
        }
    }
    return line;
}

// Drops lines that are empty or blank together with their break and trims the rest.
std::string TrimBlock(std::string_view block) {
    std::string out;
    out.reserve(block.size());
    std::size_t i = 0;
    while (i < block.size()) {
        std::size_t end = i;
        while (end < block.size() && !IsBreakByte(block[end])) ++end;
        const std::size_t br = BreakLength(block, end);
        const std::string_view line = TrimBlanks(block.substr(i, end - i));
        // A blank line is kept only when it is the last one and has no break, and then it adds
        // nothing. Example: "a\r\n   " becomes "a\r\n".
        if (!line.empty() || br == 0) {
            out.append(line);
            out.append(block.substr(end, br));
        }
        i = end + br;
    }
    return out;
}

std::vector<std::string> CutWithSeparators(std::string_view text,
                                           const std::vector<std::string>& separators) {
    // More than one separator gives the caseless MultiSplit. One separator gives the
    // case-sensitive PlainSplit. None gives the whole text as one item, or no item for empty text.
    if (separators.size() > 1) return MultiSplit(text, separators);
    return PlainSplit(text,
                      separators.empty() ? std::string_view{} : std::string_view{separators[0]});
}

// Sets blocks to one empty block when nothing is left.
int EnsureOneBlock(std::vector<std::string>& blocks, int count) {
    // When count is 0, TrimAndFilter has already left blocks empty, so index 1 is valid after
    // this.
    if (count >= 1) return count;
    blocks.assign(1, std::string{});
    return 1;
}

// The next index (from 1) of a sequence of count blocks, or nothing when it is exhausted and
// stops. With exhaustion off the sequence simply starts again.
std::optional<int> NextIndex(CompositionRun& run, const LoadedElement& element, int& position,
                             int count, ShuffleBag& bag, bool exhaustion) {
    const auto& params = std::get<TextParams>(element.params);
    const CycleMode mode = CycleModeOf(params);
    // Random mode ignores position and bag and never reaches exhaustion; it needs run.hooks.random
    // to be set.
    if (mode == CycleMode::Random) return static_cast<int>(RandomInt(*run.hooks.random, 1, count));
    // position counts draws from 1. Example: with count 3 it gives 1, 2, 3, then 4 > 3 checks
    // exhaustion and restarts at 1.
    ++position;
    if (position > count) {
        if (exhaustion && ApplyExhaustion(run, element) == Exhaustion::Stop) return std::nullopt;
        position = 1;
    }
    if (mode == CycleMode::Sequential) return position;
    // For the remaining mode, position still counts draws, so with a fresh bag the exhaustion
    // check comes after each full pass of count draws.
    return static_cast<int>(bag.Draw(*run.hooks.random, 1, count));
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw; an error reads as false.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A block of the path's file, cut on its first use in the run.
std::optional<std::string> DrawFromFile(CompositionRun& run, LoadedElement& element,
                                        PathSource& src, const std::string& path) {
    const auto& params = std::get<TextParams>(element.params);
    // blockCount stays 0 only until the first draw, because EnsureOneBlock makes it at least 1, so
    // each file is read and cut once per PathSource.
    if (src.blockCount == 0) {
        src.blocks = CutWithSeparators(ReadTextFile(path).text, element.separatorList);
        src.blockCount = EnsureOneBlock(
            src.blocks, TrimAndFilter(src.blocks, params.trimBlocks, params.dropEmpty));
    }
    const auto c = NextIndex(run, element, src.position, src.blockCount, src.bag, true);
    if (!c) return std::nullopt;
    return src.blocks[static_cast<std::size_t>(*c - 1)];
}

}  // namespace

std::vector<std::string> PlainSplit(std::string_view text, std::string_view separator) {
    std::vector<std::string> items;
    if (text.empty()) return items;
    if (separator.empty()) {
        items.emplace_back(text);
        return items;
    }
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Matches are tried only at character starts, since the scan steps by CharLength, never
        // inside a multibyte character.
        if (const auto len = MatchAt(text, i, separator, false)) {
            items.emplace_back(text.substr(start, i - start));
            i += *len;
            start = i;
        } else {
            i += CharLength(text, i);
        }
    }
    // A trailing separator leaves start at text.size(), so no empty last item is added.
    if (start < text.size()) items.emplace_back(text.substr(start));
    return items;
}

std::vector<std::string> MultiSplit(std::string_view text,
                                    const std::vector<std::string>& separators) {
    std::string marked;
    marked.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::optional<std::size_t> len;
        // At each position the first matching separator in list order wins. Example: with {"a",
        // "ab"}, "xab" gives "x" and "b".
        for (const std::string& sep : separators) {
            if (sep.empty()) continue;
            if ((len = MatchAt(text, i, sep, true))) break;
        }
        if (len) {
            marked.append(kMultiSplitMarker);
            i += *len;
        } else {
            const std::size_t n = CharLength(text, i);
            marked.append(text.substr(i, n));
            i += n;
        }
    }
    // Every match has become the marker, so one plain split at the marker gives the items.
    return PlainSplit(marked, kMultiSplitMarker);
}

std::vector<std::string> StrideSplit(std::string_view text, int low, int high,
                                     RandomGenerator& rng) {
    std::vector<std::string> pieces;
    // A fresh length is drawn after each piece, and the last piece may be shorter. Example: low 2,
    // high 2 on "abcde" gives "ab", "cd", "e".
    std::int64_t n = RandomInt(rng, low, high);
    std::size_t start = 0;
    std::int64_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        i += CharLength(text, i);
        if (++count >= n) {
            pieces.emplace_back(text.substr(start, i - start));
            start = i;
            count = 0;
            n = RandomInt(rng, low, high);
        }
    }
    if (start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

int TrimAndFilter(std::vector<std::string>& blocks, bool trim, bool dropEmpty) {
    // Trimming runs before filtering so that blocks trimmed to nothing are dropped as well.
    if (trim) {
        for (std::string& block : blocks) block = TrimBlock(block);
    }
    if (dropEmpty) {
        std::erase_if(blocks, [](const std::string& b) { return b.empty(); });
    }
    return static_cast<int>(blocks.size());
}

Exhaustion ApplyExhaustion(CompositionRun& run, const LoadedElement& element) {
    const bool sleeps = std::get<TextParams>(element.params).sleepWhenDone;
    // With stopOnExhaustion, only the first element to run out is recorded as exhaustedElement.
    // With onlySleepingElements, elements that do not sleep keep going.
    if (run.options.stopOnExhaustion) {
        if (run.options.onlySleepingElements && !sleeps) return Exhaustion::GoOn;
        if (run.exhaustedElement.empty()) run.exhaustedElement = element.name;
        run.stopRequested = true;
        return Exhaustion::Stop;
    }
    // Without that option, a sleeping element returns Stop but leaves run.stopRequested unset.
    return sleeps ? Exhaustion::Stop : Exhaustion::GoOn;
}

void BuildTextBlocks(LoadedElement& element, std::string_view content, RandomGenerator& rng) {
    auto& params = std::get<TextParams>(element.params);
    // Bounds below 1 are raised to 1; min above max is accepted because RandomInt takes the bounds
    // in either order.
    params.strideMin = std::max(params.strideMin, 1);
    params.strideMax = std::max(params.strideMax, 1);
    params.repeatMin = std::max(params.repeatMin, 1);
    params.repeatMax = std::max(params.repeatMax, 1);
    element.separatorList.clear();
    element.pathSources.clear();
    element.pathFound.clear();
    if (SplitModeOf(params) == SplitMode::Stride) {
        element.blocks = StrideSplit(content, params.strideMin, params.strideMax, rng);
        element.blockCount =
            EnsureOneBlock(element.blocks, static_cast<int>(element.blocks.size()));
        return;
    }
    std::string separators;
    for (std::size_t i = 0; i < params.separators.size(); ++i) {
        // The two characters backslash and n in the setting become CR LF, which MatchAt then
        // matches against any line break. Example: "\n|," gives "\r\n|,".
        if (params.separators.compare(i, 2, "\\n") == 0) {
            separators += "\r\n";
            ++i;
        } else {
            separators += params.separators[i];
        }
    }
    // An empty item would match everywhere; it is left out.
    for (std::string& item : PlainSplit(separators, "|")) {
        if (!item.empty()) element.separatorList.push_back(std::move(item));
    }
    // A path list without separators keeps the list empty, which DrawBlock reads as returning each
    // file whole.
    if (element.separatorList.empty() && !params.pathList) element.separatorList.assign(1, "\r\n");
    // A path list is cut into lines whatever the separators; the separators then apply to the
    // files named.
    element.blocks =
        params.pathList ? SplitLines(content) : CutWithSeparators(content, element.separatorList);
    const int count = TrimAndFilter(element.blocks, params.trimBlocks, params.dropEmpty);
    element.blockCount = EnsureOneBlock(element.blocks, count);
    if (params.pathList) {
        // One PathSource and one found flag per path line, at the same index as its block.
        element.pathSources.assign(static_cast<std::size_t>(element.blockCount), PathSource{});
        element.pathFound.assign(static_cast<std::size_t>(element.blockCount), false);
    }
}

std::string DrawBlock(CompositionRun& run, LoadedElement& element) {
    const auto& params = std::get<TextParams>(element.params);
    const bool symbolSplit = SplitModeOf(params) == SplitMode::SymbolSplit;
    const bool pathList = symbolSplit && params.pathList;
    // A path list with separators keeps cycling over its paths; each file has its own sequence.
    const bool listExhausts = !(pathList && !element.separatorList.empty());
    // Only a sequence that is not drawn at random wears out; the draw after its last block
    // finds it used up.
    const bool runsOut = listExhausts && CycleModeOf(params) != CycleMode::Random &&
                         element.position == element.blockCount;
    const auto b =
        NextIndex(run, element, element.position, element.blockCount, element.bag, listExhausts);
    // The hook sees index 0 when the sequence stopped and no block was drawn.
    if (run.hooks.onDraw)
        run.hooks.onDraw({element.name, element.type, b.value_or(0), {}, runsOut});
    if (!b) return {};
    const auto at = static_cast<std::size_t>(*b - 1);
    const std::string& block = element.blocks[at];
    if (pathList) {
        // Only a found path is remembered; a missing one is checked again on every draw and falls
        // through to returning the line itself.
        if (!element.pathFound[at] && FileExists(block)) element.pathFound[at] = true;
        if (element.pathFound[at]) {
            // Without separators the file is read again on each draw.
            if (element.separatorList.empty()) return ReadTextFile(block).text;
            return DrawFromFile(run, element, element.pathSources[at], block)
                .value_or(std::string{});
        }
    }
    // A block without a reference has nothing to expand.
    if (run.options.crossElementSame || !symbolSplit ||
        block.find(kReferenceOpen) == std::string::npos)
        return block;
    // A copy is expanded so the stored block keeps its references for later draws.
    std::string copy = block;
    // The element's name is on run.expansionStack only for the duration of ExpandReferences.
    run.expansionStack.push_back(element.name);
    ExpandReferences(run, copy);
    run.expansionStack.pop_back();
    return copy;
}

}  // namespace proseloom
