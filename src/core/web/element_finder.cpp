/*
 * Finds HTML elements with substring searches on a search copy of the page instead of a parsed
 * tree. FindElements prepares that copy, lower-cased when case is ignored. Collect then walks
 * either one tag name's balanced pairs from PairsOf or every opening tag in the page. It keeps
 * those that Qualifies accepts by attribute filters and words, and either returns one element's
 * text or appends byte ranges to the match list. Matches point into shared copies of their pages,
 * so ElementText works after the caller's page is gone. The free functions read, set and normalise
 * attribute text inside one tag.
 */
#include "core/web/element_finder.h"

#include <algorithm>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {

namespace {

constexpr auto npos = std::string::npos;
constexpr std::string_view kWideSpace = "\u3000";
constexpr int kEqualsSpacing = 10;  // white-space characters taken on each side of "="

// Only space, tab, CR and LF: used for trimming, ending tag names and separating values.
bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// White space as the equals rule sees it: the ASCII kinds, vertical tab and form feed included.
bool IsEqualsSpace(char c) { return IsAsciiSpace(c) || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kWide = "\u3000";
    for (bool changed = true; changed;) {
        changed = false;
        while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1), changed = true;
        while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1), changed = true;
        if (text.starts_with(kWide)) text.remove_prefix(kWide.size()), changed = true;
        if (text.ends_with(kWide)) text.remove_suffix(kWide.size()), changed = true;
    }
    return text;
}

// An occurrence of "<" + name counts only when no letter or digit follows: "a" is not "abbr".
bool EndsTagName(std::string_view text, std::size_t at) {
    // A position past the end counts as an ending, so "<a" at the very end of the page is
    // accepted. Only ASCII letters and digits continue a name; any byte of 0x80 or above ends it.
    if (at >= text.size()) return true;
    const char c = text[at];
    return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

// The next ">" at or after `from`, remembered so that a run of increasing positions scans the
// text once (a page without ">" must not cost a scan per "<").
class NextCloseAngle {
public:
    explicit NextCloseAngle(std::string_view text) : m_text(text) {}
    // Valid only for non-decreasing `from`: m_last is the first ">" at or after an earlier
    // position, so it is also the first one for any later position up to it. Once a search fails,
    // every later call returns npos without searching.
    std::size_t From(std::size_t from) {
        if (m_done || (m_last != npos && m_last >= from)) return m_last;
        m_last = m_text.find('>', from);
        m_done = m_last == npos;
        return m_last;
    }

private:
    std::string_view m_text;
    std::size_t m_last = npos;
    bool m_done = false;
};

bool SelfClosing(std::string_view text, std::size_t tagEnd) {
    // tagEnd is one past ">", so this reads the byte before it: "<br/>" and "<br />" are
    // self-closing, "<br>" is not.
    return tagEnd >= 2 && text[tagEnd - 2] == '/';
}

std::size_t NextOpening(std::string_view text, std::string_view pattern, std::size_t from) {
    // Keeps searching past occurrences whose name continues, so looking for "<a" skips "<abbr" and
    // finds a later "<a ".
    for (std::size_t p = text.find(pattern, from); p != npos; p = text.find(pattern, p + 1))
        if (EndsTagName(text, p + pattern.size())) return p;
    return npos;
}

// The four readings of a filter's attribute in an opening tag (lower-cased when the search
// ignores case): quoted both ways, up to a space, up to ">".
std::vector<std::string_view> CandidateValues(std::string_view tag, std::string_view name) {
    // Reading `<a href="x y">` for href gives three candidates: "x y" from the double quotes,
    // "\"x" up to the space, and "\"x y\"" up to ">". The attribute must follow a space.
    std::vector<std::string_view> values;
    const std::string marker = " " + std::string(name) + "=";
    const std::size_t at = tag.find(marker);
    if (at == npos) return values;
    const std::size_t v = at + marker.size();
    for (const char quote : {'"', '\''}) {
        if (v < tag.size() && tag[v] == quote) {
            const std::size_t close = tag.find(quote, v + 1);
            if (close != npos) values.push_back(tag.substr(v + 1, close - v - 1));
        }
    }
    for (const char end : {' ', '>'}) {
        const std::size_t stop = tag.find(end, v);
        if (stop != npos) values.push_back(tag.substr(v, stop - v));
    }
    return values;
}

bool FilterPasses(std::string_view tag, std::string_view name, std::string_view value,
                  bool containsMode) {
    // An empty filter value only asks whether " name=" occurs. The tag and name arrive lower-cased
    // from Qualifies.
    if (value.empty()) return tag.find(" " + std::string(name) + "=") != npos;
    const std::string wanted = AsciiLowerCopy(value);
    for (const std::string_view candidate : CandidateValues(tag, name)) {
        // Contains mode looks in the untrimmed candidate. Exact mode trims first, so the value
        // "Nav" matches class=" nav ".
        if (containsMode ? AsciiLowerCopy(candidate).find(wanted) != npos
                         : AsciiLowerCopy(Trimmed(candidate)) == wanted)
            return true;
    }
    return false;
}

// Words arrive lower-cased and empty pieces are skipped. With `all` every word must occur,
// otherwise one is enough; a list with no non-empty word, such as "||", passes either way.
bool WordsPass(std::string_view tag, const std::string& words, bool all) {
    bool anyWord = false;
    for (const std::string& word : SplitText(words, "|")) {
        if (word.empty()) continue;
        anyWord = true;
        const bool found = tag.find(word) != npos;
        if (found && !all) return true;
        if (!found && all) return false;
    }
    return all || !anyWord;
}

// The name of an opening tag starting at `start` ("<" included), up to white space, "/" or ">".
std::string_view TagNameAt(std::string_view text, std::size_t start, std::size_t tagEnd) {
    // The name starts after "<": "<div class=x>" gives "div", while "< div" gives an empty name,
    // which the caller skips.
    std::size_t end = start + 1;
    while (end < tagEnd && !IsAsciiSpace(text[end]) && text[end] != '/' && text[end] != '>') ++end;
    return text.substr(start + 1, end - start - 1);
}

// One unquoted or quoted reading of an attribute value after its "=" at `v`; the bool is true
// when a value was written, even an empty quoted one.
std::pair<bool, std::string> ValueAt(std::string_view tag, std::size_t v) {
    // A closed quote gives its trimmed contents. Otherwise the shorter of the runs up to the next
    // space and up to the next ">" is taken, ignoring an empty one: in `a= b>` the space run is
    // empty, so " b" is taken and trimmed to "b". An empty result reports false, and
    // AttributeValue then tries its next marker.
    for (const char quote : {'"', '\''}) {
        if (v < tag.size() && tag[v] == quote) {
            const std::size_t close = tag.find(quote, v + 1);
            if (close != npos)
                return {true, std::string(Trimmed(tag.substr(v + 1, close - v - 1)))};
        }
    }
    const std::size_t space = tag.find(' ', v);
    const std::size_t angle = tag.find('>', v);
    std::string_view toSpace = space == npos ? std::string_view() : tag.substr(v, space - v);
    std::string_view toAngle = angle == npos ? std::string_view() : tag.substr(v, angle - v);
    std::string_view chosen = toSpace;
    if ((toSpace.empty() || toAngle.size() < toSpace.size()) && !toAngle.empty()) chosen = toAngle;
    if (chosen == "\"\"" || chosen == "''") return {true, std::string()};
    chosen = Trimmed(chosen);
    return {!chosen.empty(), std::string(chosen)};
}

}  // namespace

// The search copy and the tag pairs stay while the same page is searched again (as when
// FindAllOfTags goes through its tags); the check costs one pass, the copy is kept.
void ElementFinder::PreparePage(std::string_view page, bool caseInsensitive) {
    // Only a view is kept, so the caller's page must stay alive during the search; Collect stores
    // a copy for the match list.
    m_page = page;
    // A page that differs only in ASCII case from the last one keeps the copy and pairs when case
    // is ignored. That holds because the lowered bytes and offsets are identical, while m_page
    // already points at the new text that elements are cut from.
    bool same = m_searchLowered == caseInsensitive && m_search.size() == page.size();
    for (std::size_t i = 0; same && i < page.size(); ++i)
        same = (caseInsensitive ? AsciiLower(page[i]) : page[i]) == m_search[i];
    if (same) return;
    m_search = caseInsensitive ? AsciiLowerCopy(page) : std::string(page);
    m_searchLowered = caseInsensitive;
    // Cached pairs hold offsets into the old copy, so they go with it.
    m_pairs.clear();
}

// Every opening tag of `name` with its closing tag, found in one pass that keeps a running
// balance: a closing tag closes the innermost open element of the name.
const ElementFinder::TagPairs& ElementFinder::PairsOf(std::string_view name) {
    // A linear search over the names cached for this page. The deque keeps earlier references
    // valid when a new name is added.
    for (const TagPairs& pairs : m_pairs)
        if (pairs.name == name) return pairs;
    TagPairs& pairs = m_pairs.emplace_back();
    pairs.name = name;
    const std::string_view text = m_search;
    const std::string open = "<" + std::string(name);
    const std::string close = "</" + std::string(name) + ">";
    NextCloseAngle angles(text);
    std::vector<std::size_t> openStack;
    // Two cursors merge openings and closings in page order, so items end up sorted by start,
    // which Collect's binary search relies on.
    std::size_t po = NextOpening(text, open, 0);
    std::size_t pc = text.find(close);
    while (po != npos || pc != npos) {
        if (po != npos && (pc == npos || po < pc)) {
            const std::size_t angle = angles.From(po);
            // Elements still open at this point keep closeStart npos.
            if (angle == npos) break;  // no opening tag can end from here on
            pairs.items.push_back({po, angle + 1, npos});
            // For "<div><div></div></div>", the closing tag at 10 goes to the inner opening and
            // the one at 16 to the outer opening. Self-closing tags are never pushed and never
            // take a closing tag.
            if (!SelfClosing(text, angle + 1)) openStack.push_back(pairs.items.size() - 1);
            po = NextOpening(text, open, po + 1);
        } else {
            // A closing tag with nothing open is passed over.
            if (!openStack.empty()) {
                pairs.items[openStack.back()].closeStart = pc;
                openStack.pop_back();
            }
            pc = text.find(close, pc + 1);
        }
    }
    return pairs;
}

bool ElementFinder::Qualifies(const TagOccurrence& o, const ElementSearch& options) const {
    std::string_view tag = std::string_view(m_search).substr(o.start, o.tagEnd - o.start);
    std::string lowered;
    // In a case-sensitive search the tag is lower-cased here, so attribute filters and words
    // always ignore ASCII case.
    if (!m_searchLowered) tag = lowered = AsciiLowerCopy(tag);
    // Names or values beyond the shorter of the two lists are ignored.
    const std::size_t filters = std::min(options.attrNames.size(), options.attrValues.size());
    if (filters > 0) {
        // With allFilters the result stays true unless one filter fails; otherwise it stays false
        // unless one passes.
        bool passed = options.allFilters;
        for (std::size_t i = 0; i < filters; ++i) {
            const bool ok = FilterPasses(tag, AsciiLowerCopy(options.attrNames[i]),
                                         options.attrValues[i], options.containsMode);
            if (ok && !options.allFilters) {
                passed = true;
                break;
            }
            if (!ok && options.allFilters) {
                passed = false;
                break;
            }
        }
        if (!passed) return false;
    }
    if (options.words.empty()) return true;
    // allFilters also decides whether every word or any one word must appear.
    return WordsPass(tag, AsciiLowerCopy(options.words), options.allFilters);
}

std::string ElementFinder::Collect(const std::string& tag, const ElementSearch& options,
                                   bool collecting) {
    int passed = 0;
    int added = 0;
    std::string result;
    const std::string_view text = m_search;
    // Only the last stored page is compared, so repeated searches of one page (as in
    // FindAllOfTags) store one copy, while alternating pages each store another.
    if (collecting && (m_matchPages.empty() || *m_matchPages.back() != m_page))
        m_matchPages.push_back(std::make_shared<const std::string>(m_page));
    // closeLength is the size of "</name>". For "<b>x</b>" the whole element is [0,8) and
    // innerOnly gives [3,4), "x"; an unclosed element is just its opening tag, and its inner part
    // is empty.
    auto visit = [&](const TagOccurrence& o, std::size_t closeLength) -> bool {
        if (!Qualifies(o, options)) return false;
        ++passed;
        std::size_t start = o.start;
        std::size_t end = o.closeStart == npos ? o.tagEnd : o.closeStart + closeLength;
        if (options.innerOnly) {
            start = o.tagEnd;
            end = o.closeStart == npos ? o.tagEnd : o.closeStart;
        }
        if (collecting) {
            // The offsets refer to the stored page copy; returning false keeps the walk going, so
            // every qualifying element is added.
            m_matches.push_back({m_matchPages.size() - 1, start, end});
            ++added;
            return false;
        }
        // Qualifying elements count from 1; index 0, or any other value below 1 outside collecting
        // mode, takes the first.
        if (options.index > 0 && passed != options.index) return false;
        // The text is cut from the original page, not the lowered copy, so it keeps its case.
        const std::string_view element = m_page.substr(start, end - start);
        result = options.keepSpacing ? std::string(element) : NormalizeEquals(element);
        return true;
    };
    if (!tag.empty()) {
        for (const TagOccurrence& o : PairsOf(tag).items)
            if (visit(o, tag.size() + 3)) return result;
    } else {
        NextCloseAngle angles(text);
        // Every "<" is visited in page order, so matches of mixed names come out in document
        // order; closing tags are skipped just below.
        for (std::size_t p = text.find('<'); p != npos; p = text.find('<', p + 1)) {
            const std::size_t angle = angles.From(p);
            if (angle == npos) break;
            if (p + 1 < text.size() && text[p + 1] == '/') continue;
            const std::string_view name = TagNameAt(text, p, angle);
            if (name.empty()) continue;
            // Only lower-case letters count, so in a case-sensitive search "<DIV" is skipped.
            if (options.letterStart && !(name[0] >= 'a' && name[0] <= 'z')) continue;
            const auto& items = PairsOf(name).items;
            // Items are sorted by start, so a binary search finds this opening's pair. When it is
            // not there, the tag is treated as unclosed and ends at its ">".
            auto it = std::lower_bound(
                items.begin(), items.end(), p,
                [](const TagOccurrence& o, std::size_t at) { return o.start < at; });
            TagOccurrence o{p, angle + 1, npos};
            if (it != items.end() && it->start == p) o = *it;
            if (visit(o, name.size() + 3)) return result;
        }
    }
    // Collecting mode reports the count added by this call as decimal text; a single search with
    // no match gives empty text.
    return collecting ? std::to_string(added) : std::string();
}

std::string ElementFinder::FindElements(std::string_view page, std::string_view tag,
                                        const ElementSearch& options) {
    PreparePage(page, options.caseInsensitive);
    const bool collecting = options.index == -1;
    if (collecting && !options.append) {
        m_matches.clear();
        m_matchPages.clear();
    }
    // The name is lower-cased to match the lowered search copy.
    const std::string name = options.caseInsensitive ? AsciiLowerCopy(tag) : std::string(tag);
    return Collect(name, options, collecting);
}

int ElementFinder::FindAllOfTags(std::string_view page, std::string_view tags,
                                 const std::vector<std::string>& attrNames,
                                 const std::vector<std::string>& attrValues) {
    ElementSearch options;
    options.attrNames = attrNames;
    options.attrValues = attrValues;
    options.index = -1;
    int total = 0;
    bool first = true;
    // The first tag clears earlier matches and later ones append; each search's decimal count is
    // added to the total.
    for (const std::string& tag : SplitText(tags, "|")) {
        options.append = !first;
        first = false;
        total += std::stoi(FindElements(page, tag, options));
    }
    return total;
}

std::string ElementFinder::ElementText(int i, bool raw) {
    if (i < 1 || i > ElementCount()) return {};
    const Match& m = m_matches[static_cast<std::size_t>(i - 1)];
    // The stored page copy is used, so the page given to FindElements need not still exist; equals
    // are normalised only on request.
    std::string text = m_matchPages[m.page]->substr(m.start, m.end - m.start);
    return raw ? text : NormalizeEquals(text);
}

std::string ElementFinder::ElementBySpec(std::string_view page, std::string_view spec) {
    std::string cleaned;
    // Angle brackets are dropped anywhere, so "<div id=rs>" becomes "div id=rs".
    for (const char c : spec)
        if (c != '<' && c != '>') cleaned += c;
    std::vector<std::string> results;
    for (const std::string& tagSpec : SplitText(cleaned, "|")) {
        if (tagSpec.empty()) continue;
        ElementSearch options;
        options.allFilters = true;
        // The spec read as an opening tag, so a last unquoted value ends at its ">".
        const std::string asTag = tagSpec + ">";
        // Each space-separated "name=value" part becomes an exact filter that must pass, together
        // with the others. For "div id=rs", AttributeValue reads "div id=rs>" and finds "rs". A
        // part without "=" is skipped, and "class=" gives an empty value, a presence test.
        for (const std::string& part : SplitText(tagSpec, " ")) {
            const std::size_t eq = part.find('=');
            if (eq == npos) continue;
            options.attrNames.push_back(part.substr(0, eq));
            options.attrValues.push_back(AttributeValue(asTag, options.attrNames.back()));
        }
        // The tag name runs up to the first space; the default index 0 returns the first match.
        results.push_back(FindElements(page, tagSpec.substr(0, tagSpec.find(' ')), options));
    }
    // One spec returns its text as is; several are joined with CR LF, empty results included, so
    // the positions stay aligned.
    return results.size() == 1 ? std::move(results.front()) : JoinText(results, "\r\n");
}

std::string AttributeValue(std::string_view tagText, std::string_view name) {
    const std::string lowered = AsciiLowerCopy(tagText);
    const std::string bare = AsciiLowerCopy(name) + "=";
    // " name=" is tried before a bare "name=". For `<a data-id="1" id="2">` with id this gives
    // "2", but for `<a data-id="1">` the bare marker finds the "1" of data-id. The search runs on
    // a lowered copy while values are read from tagText at the same offset, so they keep their
    // case.
    for (const std::string& marker : {" " + bare, bare}) {
        const std::size_t at = lowered.find(marker);
        if (at == npos) continue;
        auto [found, value] = ValueAt(tagText, at + marker.size());
        if (found) return value;
    }
    return {};
}

std::string SetAttribute(std::string_view tagText, std::string_view name, std::string_view value) {
    std::string tag(tagText);
    const std::string marker = " " + AsciiLowerCopy(name) + "=";
    std::size_t at = AsciiLowerCopy(tag).find(marker);
    // A missing attribute is inserted as ` name=""` before "/>", else before ">", else at the end.
    // `at` then points at its leading space, as the marker search would have.
    if (at == npos) {
        std::size_t insertAt = tag.find("/>");
        if (insertAt == npos) insertAt = tag.find('>');
        if (insertAt == npos) insertAt = tag.size();
        tag.insert(insertAt, " " + std::string(name) + "=\"\"");
        at = insertAt;
    }
    const std::size_t v = at + marker.size();
    std::size_t from = v;
    std::size_t to = npos;
    // A quoted value is replaced between its quotes, so the freshly inserted `name=""` becomes
    // name="value".
    if (v < tag.size() && (tag[v] == '"' || tag[v] == '\'')) {
        from = v + 1;
        to = tag.find(tag[v], from);
    }
    if (to == npos) {
        // An unquoted value runs to the nearest space, ">", "/>" or end: setting src to "b" in
        // `<img src=a.png/>` gives `<img src=b/>`.
        to = std::min({tag.find(' ', from), tag.find('>', from), tag.find("/>", from), tag.size()});
    }
    tag.replace(from, to - from, value);
    return tag;
}

// One pass instead of the pattern [\s\u3000]{0,10}=[\s\u3000]{0,10}: the regular expression tries
// every position of a page and takes several times the whole finder's search.
std::string NormalizeEquals(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // With no "=" left, eq is the text size: the rest is copied and the loop ends.
        const std::size_t eq = std::min(text.find('=', i), text.size());
        out.append(text.substr(i, eq - i));
        if ((i = eq) == text.size()) break;
        for (int n = 0; n < kEqualsSpacing; ++n) {
            if (!out.empty() && IsEqualsSpace(out.back()))
                out.pop_back();
            else if (out.ends_with(kWideSpace))
                out.resize(out.size() - kWideSpace.size());
            else
                break;
        }
        out += '=';
        ++i;
        for (int n = 0; n < kEqualsSpacing && i < text.size(); ++n) {
            if (IsEqualsSpace(text[i]))
                ++i;
            else if (text.substr(i).starts_with(kWideSpace))
                i += kWideSpace.size();
            else
                break;
        }
    }
    return out;
}

}  // namespace proseloom
