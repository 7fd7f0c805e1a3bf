#include "core/engine/composition.h"

#include <algorithm>
#include <unordered_map>

#include "core/engine/generated_values.h"
#include "core/library/element_index.h"
#include "core/library/library_store.h"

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
  for (std::size_t i = text.find('\xE3'); i != std::string_view::npos; i = text.find('\xE3', i + 1)) {
    if (IsBracketAt(text, i)) ++n;
  }
  return n;
}

bool HasBracket(std::string_view text) {
  for (std::size_t i = text.find('\xE3'); i != std::string_view::npos; i = text.find('\xE3', i + 1)) {
    if (IsBracketAt(text, i)) return true;
  }
  return false;
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

void NoteCycle(CompositionRun& run, std::string_view name) {
  run.cutOff = true;
  if (!name.empty() && !Contains(run.cycleNames, name)) run.cycleNames.emplace_back(name);
}

// At the depth bound: the elements that recur on the stack of expanded blocks form the cycle.
void NoteStackCycle(CompositionRun& run) {
  bool any = false;
  for (const std::string& name : run.expansionStack) {
    if (std::count(run.expansionStack.begin(), run.expansionStack.end(), name) > 1) {
      NoteCycle(run, name);
      any = true;
    }
  }
  if (!any) NoteCycle(run, run.expansionStack.empty() ? std::string{} : run.expansionStack.back());
}

// At the pass bound: the known elements still referred to in the text.
void NoteRemainingCycle(CompositionRun& run, std::string_view text) {
  run.cutOff = true;
  for (const Reference& r : FindReferences(text)) {
    const std::string_view name = NameOf(text, r);
    for (const LoadedElement& e : run.elements) {
      if (e.name == name) NoteCycle(run, name);
    }
  }
}

void Step(CompositionRun& run) {
  if (run.onStep) run.onStep();
}

bool Halted(const CompositionRun& run) { return run.stopRequested || run.cutOff; }

LoadedElement* Resolve(CompositionRun& run, std::string_view name) {
  if (Contains(run.unknownNames, name)) return nullptr;
  for (LoadedElement& e : run.elements) {
    if (e.name == name) return &e;
  }
  const auto at = LoadElement(run, std::string(name));
  if (!at) {
    run.unknownNames.emplace_back(name);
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
  const std::int64_t n = RandomInt(*run.random, params.repeatMin, params.repeatMax);
  std::string value;
  for (std::int64_t k = 0; k < n && !Halted(run); ++k) {
    const std::string part = ProduceValue(run, element);
    if (!value.empty() && !part.empty()) value += params.repeatSeparator;
    value += part;
    if (value.size() > kMaxArticleBytes) {
      NoteCycle(run, element.name);
      break;
    }
    Step(run);
  }
  return value;
}

std::string ValueFor(CompositionRun& run, LoadedElement& element, bool each) {
  if (element.type != ElementType::Text) return ProduceValue(run, element);
  const bool share = !each && run.crossElementSame;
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

// Exact item-by-item processing, for passes where values bring brackets of their own: every
// item replaces the occurrences of its reference in the whole current text.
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
  for (std::size_t p = pos; p != std::string::npos; p = m_text.find(ref, p + ref.size())) ++before;
  std::size_t done = 0;
  while (pos != std::string::npos) {
    if (done >= before + kMaxSelfNesting) {
      NoteCycle(m_run, element.name);
      return false;
    }
    std::string value = ValueFor(m_run, element, true);
    if (m_text.size() - ref.size() + value.size() > kMaxArticleBytes) {
      NoteCycle(m_run, element.name);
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
      NoteCycle(m_run, element.name);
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
    const bool ok = DrawsEach(*element) ? ReplaceEach(*element, ref) : ReplaceShared(*element, ref);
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
  if (unfinished && !exact.ReplaceEach(*unfinished, ReferenceText(unfinished->name))) return PassOutcome::Halted;
  if (!exact.Run(items, from, anyKnown)) return PassOutcome::Halted;
  return anyKnown ? PassOutcome::Again : PassOutcome::Done;
}

// One pass in a single left-to-right build of the new text. Values are drawn name by name in
// order of first appearance, each name's occurrences left to right, exactly as item-by-item
// replacement would draw them; this holds while no bracket can join or arrive, so the pass
// falls back to item-by-item processing as soon as a value brings a bracket.
class FastPass {
 public:
  FastPass(CompositionRun& run, std::string& text, std::vector<Reference> refs)
      : m_run(run), m_text(text), m_refs(std::move(refs)), m_valueOf(m_refs.size(), kNoValue) {}

  PassOutcome Run();

 private:
  static constexpr std::size_t kNoValue = static_cast<std::size_t>(-1);

  struct Group {
    std::string_view name;  // inside m_text, which stays as it is until Materialise
    std::vector<std::size_t> refs;
  };

  std::vector<Group> GroupByName() const;
  // Each occurrence its own value; nothing when the pass goes on with the next name.
  std::optional<PassOutcome> RunEach(const Group& group, LoadedElement& element);
  // One value for every occurrence.
  std::optional<PassOutcome> RunShared(const Group& group, LoadedElement& element);
  // Gives occurrence k of group the value (nullptr: the last value again); false at the cap.
  bool Assign(const Group& group, std::size_t k, const std::string* value);
  // Puts the values given so far in place; other references stay.
  void Materialise();
  PassOutcome Halt();
  PassOutcome SwitchToExact(const Group& group, LoadedElement* unfinished);

  CompositionRun& m_run;
  std::string& m_text;
  std::vector<Reference> m_refs;
  std::string m_arena;                 // every value drawn in this pass, one after the other
  std::vector<Reference> m_values;     // where each value stands in m_arena
  std::vector<std::size_t> m_valueOf;  // per reference: index into m_values, or kNoValue
  std::size_t m_total = 0;             // size of the text with the values given so far
};

std::vector<FastPass::Group> FastPass::GroupByName() const {
  // Templates name a handful of elements: a linear search beats hashing until there are many.
  constexpr std::size_t kLinearGroups = 16;
  std::vector<Group> groups;
  std::unordered_map<std::string_view, std::size_t> at;
  for (std::size_t i = 0; i < m_refs.size(); ++i) {
    const std::string_view name = NameOf(m_text, m_refs[i]);
    std::size_t g = groups.size();
    if (groups.size() <= kLinearGroups) {
      for (std::size_t k = 0; k < groups.size(); ++k) {
        if (groups[k].name == name) g = k;
      }
    } else {
      if (at.empty()) {
        for (std::size_t k = 0; k < groups.size(); ++k) at.emplace(groups[k].name, k);
      }
      g = at.try_emplace(name, groups.size()).first->second;
    }
    if (g == groups.size()) groups.push_back({name, {}});
    groups[g].refs.push_back(i);
  }
  return groups;
}

bool FastPass::Assign(const Group& group, std::size_t k, const std::string* value) {
  const std::size_t refLen = m_refs[group.refs[k]].len;
  const std::size_t valueLen = value ? value->size() : m_values.back().len;
  if (m_total - refLen + valueLen > kMaxArticleBytes) {
    NoteCycle(m_run, group.name);
    return false;
  }
  m_total = m_total - refLen + valueLen;
  if (value) {
    m_values.push_back({m_arena.size(), value->size()});
    m_arena += *value;
  }
  m_valueOf[group.refs[k]] = m_values.size() - 1;
  return true;
}

void FastPass::Materialise() {
  std::string out;
  out.reserve(m_total);
  std::size_t last = 0;
  for (std::size_t i = 0; i < m_refs.size(); ++i) {
    if (m_valueOf[i] == kNoValue) continue;
    out.append(m_text, last, m_refs[i].pos - last);
    const Reference& value = m_values[m_valueOf[i]];
    out.append(m_arena, value.pos, value.len);
    last = m_refs[i].pos + m_refs[i].len;
  }
  out.append(m_text, last);
  m_text.swap(out);
}

PassOutcome FastPass::Halt() {
  Materialise();
  return PassOutcome::Halted;
}

PassOutcome FastPass::SwitchToExact(const Group& group, LoadedElement* unfinished) {
  const std::vector<std::string> items = ItemsOf(m_text, m_refs);
  Materialise();
  return ExactFrom(m_run, m_text, items, group.refs.front() + 1, true, unfinished);
}

std::optional<PassOutcome> FastPass::RunEach(const Group& group, LoadedElement& element) {
  for (std::size_t k = 0; k < group.refs.size(); ++k) {
    std::string value = ValueFor(m_run, element, true);
    const bool bracket = HasBracket(value);
    if (!Assign(group, k, &value)) return Halt();
    Step(m_run);
    if (Halted(m_run)) return Halt();
    if (bracket) return SwitchToExact(group, &element);
  }
  return std::nullopt;
}

std::optional<PassOutcome> FastPass::RunShared(const Group& group, LoadedElement& element) {
  std::string value = ValueFor(m_run, element, false);
  const bool bracket = HasBracket(value);
  for (std::size_t k = 0; k < group.refs.size(); ++k) {
    if (!Assign(group, k, k == 0 ? &value : nullptr)) return Halt();
  }
  Step(m_run);
  if (Halted(m_run)) return Halt();
  if (bracket) return SwitchToExact(group, nullptr);
  return std::nullopt;
}

PassOutcome FastPass::Run() {
  m_total = m_text.size();
  for (const Group& group : GroupByName()) {
    LoadedElement* element = Resolve(m_run, group.name);
    if (!element) continue;
    const auto outcome = DrawsEach(*element) ? RunEach(group, *element) : RunShared(group, *element);
    if (outcome) return *outcome;
  }
  Materialise();
  // No value brought a bracket, so only unknown references are left: another pass would
  // find nothing to do.
  return PassOutcome::Done;
}

PassOutcome RunPass(CompositionRun& run, std::string& text) {
  std::vector<Reference> refs = FindReferences(text);
  if (refs.empty()) return PassOutcome::Done;
  if (CountBrackets(text) != 2 * refs.size()) {
    // Stray brackets can join with values into new references: item by item.
    return ExactFrom(run, text, ItemsOf(text, refs), 0, false, nullptr);
  }
  return FastPass(run, text, std::move(refs)).Run();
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

bool ExpandReferences(CompositionRun& run, std::string& text) {
  if (run.depth == 0) run.cutOff = false;
  if (Halted(run)) return false;
  if (text.find(kOpen) == std::string::npos) return true;
  if (run.depth >= kMaxExpansionDepth) {
    NoteStackCycle(run);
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
  NoteRemainingCycle(run, text);
  return false;
}

bool ComposeArticle(CompositionRun& run) {
  run.article.clear();
  if (run.templates.empty()) return false;
  const auto k = run.templateBag.Draw(*run.random, 1, static_cast<std::int64_t>(run.templates.size()));
  run.article = run.templates[static_cast<std::size_t>(k - 1)];
  if (run.crossElementSame) run.sharedValues.clear();
  return ExpandReferences(run, run.article);
}

namespace {

std::optional<ElementRecord> FindRecord(CompositionRun& run, const std::string& name) {
  if (run.lookup) return run.lookup(name);
  if (!run.index || !run.store) return std::nullopt;
  const auto location = run.index->FindElement(name);
  if (!location || !run.store->SelectLibrary(location->libraryName)) return std::nullopt;
  return run.store->ReadElementRecord(location->recordNumber);
}

}  // namespace

std::optional<std::size_t> LoadElement(CompositionRun& run, const std::string& name) {
  const std::optional<ElementRecord> record = FindRecord(run, name);
  if (!record) return std::nullopt;
  LoadedElement element;
  element.name = name;
  const std::optional<ElementType> type = ElementTypeFromCode(record->type);
  if (type) {
    element.type = *type;
    element.params = ParseElementParams(record->params, *type);
    if (*type == ElementType::Text) {
      BuildTextBlocks(element, record->content, *run.random);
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
  return GenerateValue(element, *run.random);
}

}  // namespace proseloom
