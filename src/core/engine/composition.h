#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine/random.h"
#include "core/engine/text_elements.h"
#include "core/records/element_lookup.h"
#include "core/records/element_records.h"

namespace proseloom {

// Largest article (bytes) a composition may build; a larger one is stopped.
inline constexpr std::size_t kMaxArticleBytes = std::size_t{64} << 20;
// Longest random value, in characters: a huge length would exhaust memory before the article
// size cap is ever checked.
inline constexpr int kMaxRandomChars = static_cast<int>(kMaxArticleBytes / 4);
// Most expansion passes over one text, and deepest nesting of immediately expanded blocks.
inline constexpr int kMaxExpansionPasses = 200;
inline constexpr int kMaxExpansionDepth = 48;

// One element as used during a run.
struct LoadedElement {
    std::string name;
    ElementType type = ElementType::Text;
    ElementParams params;  // parsed and normalised

    // Text elements only.
    std::vector<std::string> blocks;
    int blockCount = 0;
    std::vector<std::string> separatorList;
    int position = 0;
    ShuffleBag bag;
    std::vector<PathSource> pathSources;  // path lists only, one per path
    std::vector<bool> pathFound;          // path lists only, one per path
};

// Why an expansion was cut short or left something as it was.
enum class NoticeKind {
    Cycle,        // an element reaches itself
    DepthLimit,   // blocks nested kMaxExpansionDepth deep without a cycle
    PassLimit,    // kMaxExpansionPasses passes without a cycle
    SizeLimit,    // the article would pass kMaxArticleBytes
    ValueCut,     // a random element's length was cut to its cap
    UnknownName,  // a reference names no element of the checked libraries
};

// One thing to tell the user about a run, each kind and name once per run.
struct RunNotice {
    NoticeKind kind = NoticeKind::Cycle;
    std::string name;
    bool operator==(const RunNotice&) const = default;
};

// Options of the options menu that steer composition.
struct CompositionOptions {
    bool crossElementSame = false;      // 跨元素调用相同
    bool stopOnExhaustion = false;      // 任一元素调完全局停止生成
    bool onlySleepingElements = false;  // 仅限调完休眠元素
};

// One value drawn for a reference: where an article's text came from.
struct DrawnValue {
    std::string element;
    ElementType type = ElementType::Text;
    int block = 0;        // text elements: the block drawn, from 1; 0 when none was left
    std::string value;    // generated values only
    bool ranOut = false;  // the element's sequence was used up at this draw
};

// What a composition calls out to.
struct CompositionHooks {
    RandomGenerator* random = &DefaultRandom();
    // Called after every replacement (the gui processes pending events here); may set
    // stopRequested.
    std::function<void()> onStep;
    // Called for every value drawn, in the order drawn; empty when nobody asks.
    std::function<void(DrawnValue)> onDraw;
};

// The state of one run (a preview or a generation of many articles).
struct CompositionRun {
    CompositionOptions options;
    ElementLookup lookup;  // where elements come from; without it every name is unknown
    CompositionHooks hooks;

    std::vector<std::string> templates;
    ShuffleBag templateBag;
    std::deque<LoadedElement> elements;  // deque: references stay valid while elements load
    std::vector<std::string> unknownNames;
    std::vector<std::pair<std::string, std::string>> sharedValues;  // (reference text, value)
    bool stopRequested = false;
    // Why the run stopped by itself, besides a stop request: an element that could not be read
    // (the lookup's message), or the element that ran out under stopOnExhaustion.
    std::string readError;
    std::string exhaustedElement;
    std::string article;
    std::string title;
    int templateNumber = 0;  // the template of the article, from 1 in the list

    // Bounds hit and unknown names, in the order they happened.
    std::vector<RunNotice> notices;

    bool cutOff = false;  // the current expansion hit a bound; set until it ends
    int depth = 0;        // nesting of immediate block expansion
    std::vector<std::string> expansionStack;  // names of elements whose blocks are being expanded
};

// Draws a template and expands it into run.article. False when the run has no template, the
// expansion was stopped or cut off at a bound.
bool ComposeArticle(CompositionRun& run);

// Replaces references in text until no known reference is left. False when stopped or cut off
// (remaining references stay in the text).

// Records a notice unless the run holds it already.
void AddNotice(CompositionRun& run, NoticeKind kind, std::string_view name);
bool ExpandReferences(CompositionRun& run, std::string& text);

// Loads name into run.elements and gives its position; nothing when no source holds it, or when
// it could not be read (readError is set and the run stops).
std::optional<std::size_t> LoadElement(CompositionRun& run, const std::string& name);

// The text for one reference: a block of a text element or a generated value.
std::string ProduceValue(CompositionRun& run, LoadedElement& element);

// The reference text of a name: "【" + name + "】".
std::string ReferenceText(std::string_view name);

// The names of the references in text, left to right, as expansion finds them.
std::vector<std::string_view> ReferencesInText(std::string_view text);

}  // namespace proseloom
