#include "core/engine/composition.h"

#include <algorithm>
#include <unordered_map>

#include "core/engine/generated_values.h"

namespace proseloom {

namespace {

constexpr std::string_view kOpen = "\xE3\x80\x90";   // 【
constexpr std::string_view kClose = "\xE3\x80\x91";  // 】
constexpr std::size_t kBracketBytes = 3;
// Replacements one element may make inside its own values within one pass before it counts as
// a cycle (a value that keeps bringing back its own reference).
constexpr std::size_t kMaxSelfNesting = 1000;

struct Reference {
    std::size_t pos = 0;
    std::size_t len = 0;
};

std::string_view NameOf(std::string_view text, const Reference& r) {
    return text.substr(r.pos + kBracketBytes, r.len - 2 * kBracketBytes);
}

bool IsBracketAt(std::string_view text, std::size_t i) {
    return i + kBracketBytes <= text.size() && text[i] == '\xE3' && text[i + 1] == '\x80' &&
           (text[i + 2] == '\x90' || text[i + 2] == '\x91');
}

// Every reference 【name】 left to right: a name holds at least one character and no bracket,
// CR or LF, so only the innermost of nested brackets is a reference.
std::vector<Reference> FindReferences(std::string_view text) {
    std::vector<Reference> refs;
    std::size_t open = text.find(kOpen);
    if (open == std::string_view::npos) return refs;
    refs.reserve(16);
    while (open != std::string_view::npos) {
        std::size_t j = open + kBracketBytes;
        std::size_t next = std::string_view::npos;
        while (j < text.size()) {
            const char c = text[j];
            if (c == '\r' || c == '\n') {
                next = text.find(kOpen, j + 1);
                break;
            }
            if (IsBracketAt(text, j)) {
                if (text[j + 2] == '\x90') {
                    next = j;
                } else {
                    if (j > open + kBracketBytes) refs.push_back({open, j + kBracketBytes - open});
                    next = text.find(kOpen, j + kBracketBytes);
                }
                break;
            }
            ++j;
        }
        open = next;
    }
    return refs;
}

std::size_t CountBrackets(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = text.find('\xE3'); i != std::string_view::npos;
         i = text.find('\xE3', i + 1)) {
        if (IsBracketAt(text, i)) ++n;
    }
    return n;
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Ends the current expansion at a bound and says why.
void CutOff(CompositionRun& run, NoticeKind kind, std::string_view name) {
    run.cutOff = true;
    if (!name.empty()) AddNotice(run, kind, name);
}

// At the depth bound: the elements that recur on the stack of expanded blocks form a cycle; a
// chain of distinct elements is only deep.
void NoteStackCut(CompositionRun& run) {
    bool any = false;
    for (const std::string& name : run.expansionStack) {
        if (std::count(run.expansionStack.begin(), run.expansionStack.end(), name) > 1) {
            CutOff(run, NoticeKind::Cycle, name);
            any = true;
        }
    }
    if (any) return;
    const std::string deepest =
        run.expansionStack.empty() ? std::string{} : run.expansionStack.back();
    CutOff(run, NoticeKind::DepthLimit, deepest);
}

const LoadedElement* FindLoaded(const CompositionRun& run, std::string_view name) {
    for (const LoadedElement& e : run.elements) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// True when a block of the element, or of an element it refers to, refers back to it.
bool ReachesItself(const CompositionRun& run, std::string_view name) {
    std::vector<std::string_view> todo{name};
    std::vector<std::string_view> seen;
    while (!todo.empty()) {
        const LoadedElement* element = FindLoaded(run, todo.back());
        todo.pop_back();
        if (!element) continue;
        for (const std::string& block : element->blocks) {
            for (const Reference& r : FindReferences(block)) {
                const std::string_view inner = NameOf(block, r);
                if (inner == name) return true;
                if (std::find(seen.begin(), seen.end(), inner) == seen.end()) {
                    seen.push_back(inner);
                    todo.push_back(inner);
                }
            }
        }
    }
    return false;
}

// At the pass bound: the known elements still referred to in the text, as cycles where they
// reach themselves.
void NoteRemainingCut(CompositionRun& run, std::string_view text) {
    run.cutOff = true;
    for (const Reference& r : FindReferences(text)) {
        const std::string_view name = NameOf(text, r);
        if (!FindLoaded(run, name)) continue;
        AddNotice(run, ReachesItself(run, name) ? NoticeKind::Cycle : NoticeKind::PassLimit, name);
    }
}

void Step(CompositionRun& run) {
    if (run.hooks.onStep) run.hooks.onStep();
}

bool Halted(const CompositionRun& run) { return run.stopRequested || run.cutOff; }

LoadedElement* Resolve(CompositionRun& run, std::string_view name) {
    if (Contains(run.unknownNames, name)) return nullptr;
    for (LoadedElement& e : run.elements) {
        if (e.name == name) return &e;
    }
    const auto at = LoadElement(run, std::string(name));
    if (!at) {
        if (!run.readError.empty()) return nullptr;  // damage, not an unknown name
        run.unknownNames.emplace_back(name);
        AddNotice(run, NoticeKind::UnknownName, name);
        return nullptr;
    }
    return &run.elements[*at];
}

// Every reference gets its own value for these elements.
bool DrawsEach(const LoadedElement& element) {
    return element.type != ElementType::Text || std::get<TextParams>(element.params).distinctPerUse;
}

// One value of a text element for a reference, with repeated draws joined by their separator.
std::string TextValue(CompositionRun& run, LoadedElement& element) {
    const auto& params = std::get<TextParams>(element.params);
    if (!params.repeat) return ProduceValue(run, element);
    const std::int64_t n = RandomInt(*run.hooks.random, params.repeatMin, params.repeatMax);
    std::string value;
    for (std::int64_t k = 0; k < n && !Halted(run); ++k) {
        const std::string part = ProduceValue(run, element);
        if (!value.empty() && !part.empty()) value += params.repeatSeparator;
        value += part;
        if (value.size() > kMaxArticleBytes) {
            CutOff(run, NoticeKind::SizeLimit, element.name);
            break;
        }
        Step(run);
    }
    return value;
}

std::string ValueFor(CompositionRun& run, LoadedElement& element, bool each) {
    if (element.type != ElementType::Text) return ProduceValue(run, element);
    const bool share = !each && run.options.crossElementSame;
    const std::string ref = share ? ReferenceText(element.name) : std::string{};
    if (share) {
        for (const auto& [reference, value] : run.sharedValues) {
            if (reference == ref) return value;
        }
    }
    std::string value = TextValue(run, element);
    if (share) run.sharedValues.emplace_back(ref, value);
    return value;
}

enum class PassOutcome { Done, Again, Halted };

// Item-by-item processing on the text itself, for passes where brackets outside references
// may join with values into new references: every item replaces the occurrences of its
// reference in the whole current text.
class ExactPass {
public:
    ExactPass(CompositionRun& run, std::string& text) : m_run(run), m_text(text) {}

    // Replaces occurrences of ref one at a time, first occurrence first, each with a new value.
    bool ReplaceEach(LoadedElement& element, const std::string& ref);
    // Replaces every occurrence of ref by one value.
    bool ReplaceShared(LoadedElement& element, const std::string& ref);
    // Processes items[from...]; false when halted. Sets anyKnown when an item names an element.
    bool Run(const std::vector<std::string>& items, std::size_t from, bool& anyKnown);
    // Counts a change made before this object took over.
    void NoteEdit() { ++m_edits; }

private:
    bool IsClean(const std::string& name) const {
        const auto it = m_cleanAt.find(name);
        return it != m_cleanAt.end() && it->second == m_edits;
    }

    CompositionRun& m_run;
    std::string& m_text;
    std::uint64_t m_edits = 0;
    // Name -> edit count at which no occurrence of it was left; nothing new can have appeared
    // while the count stays the same.
    std::unordered_map<std::string, std::uint64_t> m_cleanAt;
};

bool ExactPass::ReplaceEach(LoadedElement& element, const std::string& ref) {
    std::size_t pos = m_text.find(ref);
    std::size_t before = 0;
    for (std::size_t p = pos; p != std::string::npos; p = m_text.find(ref, p + ref.size()))
        ++before;
    std::size_t done = 0;
    while (pos != std::string::npos) {
        if (done >= before + kMaxSelfNesting) {
            CutOff(m_run, NoticeKind::Cycle, element.name);
            return false;
        }
        std::string value = ValueFor(m_run, element, true);
        if (m_text.size() - ref.size() + value.size() > kMaxArticleBytes) {
            CutOff(m_run, NoticeKind::SizeLimit, element.name);
            return false;
        }
        m_text.replace(pos, ref.size(), value);
        ++m_edits;
        ++done;
        Step(m_run);
        if (Halted(m_run)) return false;
        // A new occurrence must overlap the value just put in; none stands before it.
        pos = m_text.find(ref, pos >= ref.size() - 1 ? pos - (ref.size() - 1) : 0);
    }
    m_cleanAt[element.name] = m_edits;
    return true;
}

bool ExactPass::ReplaceShared(LoadedElement& element, const std::string& ref) {
    std::size_t pos = m_text.find(ref);
    if (pos == std::string::npos) {
        m_cleanAt[element.name] = m_edits;
        return true;
    }
    const std::string value = ValueFor(m_run, element, false);
    std::string out;
    out.reserve(m_text.size());
    std::size_t last = 0;
    for (; pos != std::string::npos; pos = m_text.find(ref, pos + ref.size())) {
        out.append(m_text, last, pos - last);
        out += value;
        last = pos + ref.size();
        if (out.size() > kMaxArticleBytes) {
            CutOff(m_run, NoticeKind::SizeLimit, element.name);
            return false;
        }
    }
    out.append(m_text, last);
    m_text.swap(out);
    ++m_edits;
    Step(m_run);
    if (m_text.find(ref) == std::string::npos) m_cleanAt[element.name] = m_edits;
    return !Halted(m_run);
}

bool ExactPass::Run(const std::vector<std::string>& items, std::size_t from, bool& anyKnown) {
    for (std::size_t i = from; i < items.size(); ++i) {
        LoadedElement* element = Resolve(m_run, items[i]);
        if (!element) continue;
        anyKnown = true;
        if (IsClean(items[i])) continue;
        const std::string ref = ReferenceText(items[i]);
        const bool ok =
            DrawsEach(*element) ? ReplaceEach(*element, ref) : ReplaceShared(*element, ref);
        if (!ok) return false;
    }
    return true;
}

std::vector<std::string> ItemsOf(std::string_view text, const std::vector<Reference>& refs) {
    std::vector<std::string> items;
    items.reserve(refs.size());
    for (const Reference& r : refs) items.emplace_back(NameOf(text, r));
    return items;
}

PassOutcome ExactFrom(CompositionRun& run, std::string& text, const std::vector<std::string>& items,
                      std::size_t from, bool anyKnown, LoadedElement* unfinished) {
    ExactPass exact(run, text);
    exact.NoteEdit();
    if (unfinished && !exact.ReplaceEach(*unfinished, ReferenceText(unfinished->name)))
        return PassOutcome::Halted;
    if (!exact.Run(items, from, anyKnown)) return PassOutcome::Halted;
    return anyKnown ? PassOutcome::Again : PassOutcome::Done;
}

// One pass over the text as a tree: the references of the text are its first nodes, a value
// given to a node holds the nodes of its own references. Items are processed in the order of
// the text's references as item-by-item replacement on the text would process them: every
// name's live occurrences in text order, an element drawn per use also taking the occurrences
// that its own values bring, depth first. The text is built once at the end, so the pass is
// linear in the article's size. It hands over to the item-by-item pass on the text where a value
// brings a bracket that belongs to no reference (it could join its neighbours into a new
// reference) or the tree grows beyond its bounds.
class TreePass {
public:
    TreePass(CompositionRun& run, std::string& text, std::vector<Reference> refs);

    PassOutcome Run();

private:
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
    static constexpr std::uint32_t kRawBase = 0x80000000u;  // piece numbers from here: m_rawValues
    static constexpr std::uint32_t kMaxDepth = 64;
    static constexpr std::size_t kMaxNodes = std::size_t{4} << 20;

    struct Node {
        std::uint32_t name = 0;
        std::uint32_t piece = kNone;  // the value given to it, or kNone while it is live
        // Its position in text order: a path of child indices, in m_paths; a node of the text
        // itself keeps its one index here.
        std::uint32_t pathAt = 0;
        std::uint32_t pathLen = 0;
        std::uint32_t refLen = 0;
        bool root = false;
    };
    struct NameInfo {
        std::string name;
        LoadedElement* element = nullptr;  // resolved when its first item comes
        bool resolved = false;
        // Nodes without a value: the text's own in a chain through m_nextSame, then those that
        // values brought.
        std::uint32_t firstRoot = kNone;
        std::uint32_t lastRoot = kNone;
        std::uint32_t rootCount = 0;
        std::vector<std::uint32_t> live;
    };
    struct ValueText {
        std::size_t at = 0;
        std::size_t len = 0;
        std::vector<Reference> refs;  // relative to the value
    };
    struct Piece {
        std::uint32_t text = 0;               // index into m_texts
        std::vector<std::uint32_t> children;  // one node per reference of the text
    };

    std::uint32_t NameId(std::string_view name);
    bool HasLive(std::uint32_t name) const {
        return m_names[name].firstRoot != kNone || !m_names[name].live.empty();
    }
    // Takes the name's nodes without a value, in text order.
    std::vector<std::uint32_t> TakeLive(std::uint32_t name);
    LoadedElement* ElementOf(std::uint32_t name);
    std::string_view TextOf(const ValueText& value) const;
    // Stores a value; nothing when it holds a stray bracket.
    std::optional<std::uint32_t> AddText(const std::string& value);
    // Gives node the value text; its references become child nodes. False at a bound.
    bool Give(std::uint32_t node, std::uint32_t text, std::vector<std::uint32_t>& children);
    bool PathLess(std::uint32_t a, std::uint32_t b) const;
    const std::uint32_t* PathOf(const Node& n) const {
        return n.root ? &n.pathAt : m_paths.data() + n.pathAt;
    }
    std::optional<PassOutcome> EachItem(std::uint32_t name, LoadedElement& element,
                                        std::size_t item);
    std::optional<PassOutcome> SharedItem(std::uint32_t name, LoadedElement& element,
                                          std::size_t item);
    // Ends the tree: the given nodes take value as plain text, and item-by-item processing goes on.
    PassOutcome HandOver(const std::vector<std::uint32_t>& nodes, const std::string& value,
                         LoadedElement* unfinished, std::size_t item);
    void AppendNode(std::string& out, std::uint32_t node) const;
    void Build();
    PassOutcome Halt();

    CompositionRun& m_run;
    std::string& m_text;
    std::vector<Reference> m_rootRefs;
    std::vector<std::uint32_t> m_nextSame;  // per node of the text: the next one of its name
    std::vector<NameInfo> m_names;
    std::unordered_map<std::string, std::uint32_t> m_nameIds;
    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_paths;
    std::vector<ValueText> m_texts;
    std::vector<Piece> m_pieces;
    std::vector<std::string> m_rawValues;  // values taken as plain text at a hand-over
    std::string m_arena;
    std::size_t m_total = 0;
    bool m_nested = false;  // some value brought references: another pass is due
};

TreePass::TreePass(CompositionRun& run, std::string& text, std::vector<Reference> refs)
    : m_run(run), m_text(text), m_rootRefs(std::move(refs)), m_total(text.size()) {
    m_nodes.reserve(m_rootRefs.size());
    m_texts.reserve(m_rootRefs.size());
    m_pieces.reserve(m_rootRefs.size());
    m_nextSame.assign(m_rootRefs.size(), kNone);
    m_names.reserve(8);
    for (std::size_t i = 0; i < m_rootRefs.size(); ++i) {
        const auto node = static_cast<std::uint32_t>(i);
        const std::uint32_t name = NameId(NameOf(m_text, m_rootRefs[i]));
        m_nodes.push_back(
            {name, kNone, node, 1, static_cast<std::uint32_t>(m_rootRefs[i].len), true});
        NameInfo& info = m_names[name];
        (info.firstRoot == kNone ? info.firstRoot : m_nextSame[info.lastRoot]) = node;
        info.lastRoot = node;
        ++info.rootCount;
    }
}

std::uint32_t TreePass::NameId(std::string_view name) {
    // Texts name a handful of elements: a linear search beats hashing until there are many.
    constexpr std::size_t kLinearNames = 16;
    if (m_names.size() <= kLinearNames) {
        for (std::size_t k = 0; k < m_names.size(); ++k) {
            if (m_names[k].name == name) return static_cast<std::uint32_t>(k);
        }
    } else {
        if (m_nameIds.empty()) {
            for (std::size_t k = 0; k < m_names.size(); ++k) m_nameIds.emplace(m_names[k].name, k);
        }
        const auto it = m_nameIds.find(std::string(name));
        if (it != m_nameIds.end()) return it->second;
        m_nameIds.emplace(std::string(name), m_names.size());
    }
    m_names.emplace_back().name = name;
    return static_cast<std::uint32_t>(m_names.size() - 1);
}

LoadedElement* TreePass::ElementOf(std::uint32_t name) {
    NameInfo& info = m_names[name];
    if (!info.resolved) {
        info.element = Resolve(m_run, info.name);
        info.resolved = true;
    }
    return info.element;
}

std::string_view TreePass::TextOf(const ValueText& value) const {
    return std::string_view(m_arena).substr(value.at, value.len);
}

std::optional<std::uint32_t> TreePass::AddText(const std::string& value) {
    const std::size_t brackets = CountBrackets(value);
    std::vector<Reference> refs = brackets == 0 ? std::vector<Reference>{} : FindReferences(value);
    if (brackets != 2 * refs.size()) return std::nullopt;
    if (!refs.empty()) m_nested = true;
    m_texts.push_back({m_arena.size(), value.size(), std::move(refs)});
    m_arena += value;
    return static_cast<std::uint32_t>(m_texts.size() - 1);
}

bool TreePass::Give(std::uint32_t node, std::uint32_t text, std::vector<std::uint32_t>& children) {
    const ValueText& value = m_texts[text];
    const Node parent = m_nodes[node];
    if (m_total - parent.refLen + value.len > kMaxArticleBytes) {
        CutOff(m_run, NoticeKind::SizeLimit, m_names[parent.name].name);
        return false;
    }
    if (!value.refs.empty() &&
        (parent.pathLen >= kMaxDepth || m_nodes.size() + value.refs.size() > kMaxNodes)) {
        return false;
    }
    m_total = m_total - parent.refLen + value.len;
    Piece piece{text, {}};
    piece.children.reserve(value.refs.size());
    for (std::size_t i = 0; i < value.refs.size(); ++i) {
        const std::uint32_t name = NameId(NameOf(TextOf(m_texts[text]), m_texts[text].refs[i]));
        const auto at = static_cast<std::uint32_t>(m_paths.size());
        // Room first, so the parent's path stays in place while it is copied.
        const std::size_t needed = m_paths.size() + parent.pathLen + 1;
        if (m_paths.capacity() < needed) m_paths.reserve(std::max(needed, 2 * m_paths.capacity()));
        const std::uint32_t* path = PathOf(parent);
        m_paths.insert(m_paths.end(), path, path + parent.pathLen);
        m_paths.push_back(static_cast<std::uint32_t>(i));
        const auto child = static_cast<std::uint32_t>(m_nodes.size());
        m_nodes.push_back({name, kNone, at, parent.pathLen + 1,
                           static_cast<std::uint32_t>(m_texts[text].refs[i].len)});
        piece.children.push_back(child);
        children.push_back(child);
    }
    m_nodes[node].piece = static_cast<std::uint32_t>(m_pieces.size());
    m_pieces.push_back(std::move(piece));
    return true;
}

std::vector<std::uint32_t> TreePass::TakeLive(std::uint32_t name) {
    NameInfo& info = m_names[name];
    std::vector<std::uint32_t> nodes;
    nodes.reserve(info.rootCount + info.live.size());
    for (std::uint32_t n = info.firstRoot; n != kNone; n = m_nextSame[n]) nodes.push_back(n);
    nodes.insert(nodes.end(), info.live.begin(), info.live.end());
    info.firstRoot = kNone;
    info.rootCount = 0;
    info.live.clear();
    const auto less = [this](std::uint32_t a, std::uint32_t b) { return PathLess(a, b); };
    if (!std::is_sorted(nodes.begin(), nodes.end(), less))
        std::sort(nodes.begin(), nodes.end(), less);
    return nodes;
}

bool TreePass::PathLess(std::uint32_t a, std::uint32_t b) const {
    const Node& x = m_nodes[a];
    const Node& y = m_nodes[b];
    return std::lexicographical_compare(PathOf(x), PathOf(x) + x.pathLen, PathOf(y),
                                        PathOf(y) + y.pathLen);
}

std::optional<PassOutcome> TreePass::EachItem(std::uint32_t name, LoadedElement& element,
                                              std::size_t item) {
    std::vector<std::uint32_t> work = TakeLive(name);
    std::reverse(work.begin(), work.end());  // the first occurrence at the back
    const std::size_t before = work.size();
    std::size_t done = 0;
    std::vector<std::uint32_t> children;
    while (!work.empty()) {
        if (done++ >= before + kMaxSelfNesting) {
            CutOff(m_run, NoticeKind::Cycle, element.name);
            return Halt();
        }
        const std::uint32_t node = work.back();
        work.pop_back();
        const std::string value = ValueFor(m_run, element, true);
        const auto text = AddText(value);
        children.clear();
        if (!text || !Give(node, *text, children)) {
            if (m_run.cutOff) return Halt();
            return HandOver({node}, value, &element, item);
        }
        // Its own occurrences inside the value come next, in order; the others wait for their
        // items.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (m_nodes[*it].name == name) work.push_back(*it);
        }
        for (const std::uint32_t child : children) {
            if (m_nodes[child].name != name) m_names[m_nodes[child].name].live.push_back(child);
        }
        Step(m_run);
        if (Halted(m_run)) return Halt();
    }
    return std::nullopt;
}

std::optional<PassOutcome> TreePass::SharedItem(std::uint32_t name, LoadedElement& element,
                                                std::size_t item) {
    const std::vector<std::uint32_t> nodes = TakeLive(name);
    const std::string value = ValueFor(m_run, element, false);
    const auto text = AddText(value);
    if (!text) return HandOver(nodes, value, nullptr, item);
    std::vector<std::uint32_t> children;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        if (!Give(nodes[k], *text, children)) {
            if (m_run.cutOff) return Halt();
            return HandOver({nodes.begin() + static_cast<std::ptrdiff_t>(k), nodes.end()}, value,
                            nullptr, item);
        }
    }
    for (const std::uint32_t child : children) m_names[m_nodes[child].name].live.push_back(child);
    Step(m_run);
    if (Halted(m_run)) return Halt();
    return std::nullopt;
}

PassOutcome TreePass::HandOver(const std::vector<std::uint32_t>& nodes, const std::string& value,
                               LoadedElement* unfinished, std::size_t item) {
    m_rawValues.push_back(value);
    const auto raw = static_cast<std::uint32_t>(m_rawValues.size() - 1);
    for (const std::uint32_t node : nodes) m_nodes[node].piece = kRawBase + raw;
    std::vector<std::string> items;
    items.reserve(m_rootRefs.size());
    for (const Reference& r : m_rootRefs) items.emplace_back(NameOf(m_text, r));
    Build();
    return ExactFrom(m_run, m_text, items, item + 1, true, unfinished);
}

void TreePass::AppendNode(std::string& out, std::uint32_t node) const {
    const Node& n = m_nodes[node];
    if (n.piece == kNone) {
        out.append(kOpen).append(m_names[n.name].name).append(kClose);
        return;
    }
    if (n.piece >= kRawBase) {
        out += m_rawValues[n.piece - kRawBase];
        return;
    }
    const Piece& piece = m_pieces[n.piece];
    const ValueText& value = m_texts[piece.text];
    const std::string_view text = TextOf(value);
    std::size_t last = 0;
    for (std::size_t i = 0; i < value.refs.size(); ++i) {
        out.append(text.substr(last, value.refs[i].pos - last));
        AppendNode(out, piece.children[i]);
        last = value.refs[i].pos + value.refs[i].len;
    }
    out.append(text.substr(last));
}

void TreePass::Build() {
    std::string out;
    out.reserve(m_total);
    std::size_t last = 0;
    for (std::size_t i = 0; i < m_rootRefs.size(); ++i) {
        out.append(m_text, last, m_rootRefs[i].pos - last);
        AppendNode(out, static_cast<std::uint32_t>(i));
        last = m_rootRefs[i].pos + m_rootRefs[i].len;
    }
    out.append(m_text, last);
    m_text.swap(out);
}

PassOutcome TreePass::Halt() {
    Build();
    return PassOutcome::Halted;
}

PassOutcome TreePass::Run() {
    for (std::size_t item = 0; item < m_rootRefs.size(); ++item) {
        const std::uint32_t name = m_nodes[item].name;
        LoadedElement* element = ElementOf(name);
        if (!element || !HasLive(name)) continue;
        const auto outcome =
            DrawsEach(*element) ? EachItem(name, *element, item) : SharedItem(name, *element, item);
        if (outcome) return *outcome;
    }
    Build();
    // Without nested references only unknown ones are left: another pass would find nothing to do.
    return m_nested ? PassOutcome::Again : PassOutcome::Done;
}

// True when a bracket outside the references opens, and another one later on the same line
// closes, around at least one reference: once the references between them are replaced the
// two brackets may form a new reference.
bool StraysCanJoin(std::string_view text, const std::vector<Reference>& refs) {
    std::size_t r = 0;
    bool open = false;
    bool refInside = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (r < refs.size() && i == refs[r].pos) {
            refInside = refInside || open;
            i += refs[r++].len;
        } else if (text[i] == '\r' || text[i] == '\n') {
            open = false;
            ++i;
        } else if (IsBracketAt(text, i)) {
            if (text[i + 2] == '\x91' && open && refInside) return true;
            open = text[i + 2] == '\x90';
            refInside = false;
            i += kBracketBytes;
        } else {
            ++i;
        }
    }
    return false;
}

PassOutcome RunPass(CompositionRun& run, std::string& text) {
    std::vector<Reference> refs = FindReferences(text);
    if (refs.empty()) return PassOutcome::Done;
    if (CountBrackets(text) != 2 * refs.size() && StraysCanJoin(text, refs)) {
        return ExactFrom(run, text, ItemsOf(text, refs), 0, false, nullptr);
    }
    return TreePass(run, text, std::move(refs)).Run();
}

struct DepthGuard {
    explicit DepthGuard(CompositionRun& r) : run(r) { ++run.depth; }
    ~DepthGuard() { --run.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    CompositionRun& run;
};

}  // namespace

std::string ReferenceText(std::string_view name) {
    std::string ref;
    ref.reserve(name.size() + 2 * kBracketBytes);
    ref.append(kOpen).append(name).append(kClose);
    return ref;
}

std::vector<std::string_view> ReferencesInText(std::string_view text) {
    std::vector<std::string_view> names;
    for (const Reference& r : FindReferences(text)) names.push_back(NameOf(text, r));
    return names;
}

bool ExpandReferences(CompositionRun& run, std::string& text) {
    if (run.depth == 0) run.cutOff = false;
    if (Halted(run)) return false;
    if (text.find(kOpen) == std::string::npos) return true;
    if (run.depth >= kMaxExpansionDepth) {
        NoteStackCut(run);
        return false;
    }
    DepthGuard guard(run);
    for (int pass = 0; pass < kMaxExpansionPasses; ++pass) {
        switch (RunPass(run, text)) {
            case PassOutcome::Done:
                return true;
            case PassOutcome::Halted:
                return false;
            case PassOutcome::Again:
                break;
        }
    }
    NoteRemainingCut(run, text);
    return false;
}

void AddNotice(CompositionRun& run, NoticeKind kind, std::string_view name) {
    RunNotice notice{kind, std::string(name)};
    if (std::find(run.notices.begin(), run.notices.end(), notice) == run.notices.end())
        run.notices.push_back(std::move(notice));
}

bool ComposeArticle(CompositionRun& run) {
    run.article.clear();
    if (run.templates.empty()) return false;
    const auto k =
        run.templateBag.Draw(*run.hooks.random, 1, static_cast<std::int64_t>(run.templates.size()));
    run.templateNumber = static_cast<int>(k);
    run.article = run.templates[static_cast<std::size_t>(k - 1)];
    if (run.options.crossElementSame) run.sharedValues.clear();
    return ExpandReferences(run, run.article);
}

std::optional<std::size_t> LoadElement(CompositionRun& run, const std::string& name) {
    if (!run.lookup) return std::nullopt;
    ElementLookupResult found = run.lookup(name);
    if (!found) {
        run.readError = found.Message();
        run.stopRequested = true;
        return std::nullopt;
    }
    const std::optional<ElementRecord>& record = *found;
    if (!record) return std::nullopt;
    LoadedElement element;
    element.name = name;
    const std::optional<ElementType> type = ElementTypeFromCode(record->type);
    if (type) {
        element.type = *type;
        element.params = ParseElementParams(record->params, *type);
        if (*type == ElementType::Text) {
            BuildTextBlocks(element, record->content, *run.hooks.random);
        } else {
            NormaliseElementParams(element.params, *type);
        }
    } else {
        // A foreign type code: the element is known but yields empty text.
        element.type = static_cast<ElementType>(record->type);
    }
    run.elements.push_back(std::move(element));
    return run.elements.size() - 1;
}

std::string ProduceValue(CompositionRun& run, LoadedElement& element) {
    if (element.type == ElementType::Text) return DrawBlock(run, element);
    if (!ElementTypeFromCode(static_cast<int>(element.type))) return {};
    LongValue longValue;
    longValue.stopped = [&run] {
        Step(run);
        return run.stopRequested;
    };
    std::string value = GenerateValue(element, *run.hooks.random, &longValue);
    if (longValue.cut) AddNotice(run, NoticeKind::ValueCut, element.name);
    if (run.hooks.onDraw) run.hooks.onDraw({element.name, element.type, 0, value, false});
    return value;
}

}  // namespace proseloom
