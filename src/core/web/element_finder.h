#pragma once
// Picks elements out of HTML text without building a document tree: plain substring searches on
// an ASCII-lower-cased copy (same byte offsets as the page), nested elements of one tag name
// balanced, attribute values read in their three written forms. Text is UTF-8; offsets are bytes.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace proseloom {

namespace element_finder_detail {
// One opening tag of a tag name and, when balanced, where its closing tag starts.
struct TagOccurrence {
    std::size_t start = 0;
    std::size_t tagEnd = 0;                      // one past its ">"
    std::size_t closeStart = std::string::npos;  // npos: no matching closing tag
};
struct TagPairs {
    std::string name;
    std::vector<TagOccurrence> items;
};
}  // namespace element_finder_detail

// The filters and switches of one search; the defaults are those of a plain search.
struct ElementSearch {
    std::vector<std::string> attrNames;   // attribute filters, paired with attrValues
    std::vector<std::string> attrValues;  // an empty value: the attribute is present
    std::string words;                    // "|"-separated words the opening tag must hold
    bool containsMode = false;            // a filter value matches when contained
    bool allFilters = false;              // every filter (and word) must pass, not one
    int index = 0;                        // -1: collect every match; 0: first; n: n-th
    bool caseInsensitive = true;
    bool innerOnly = false;    // without the opening and closing tags
    bool letterStart = false;  // with an empty tag: the tag name begins with a letter
    bool keepSpacing = false;  // single mode: skip NormalizeEquals
    bool append = false;       // collecting mode: keep the earlier matches
};

class ElementFinder {
public:
    // Collecting mode (index -1): adds the matches to the match list and gives their count as
    // decimal text. Single mode: the text of the first (index 0) or index-th matching element,
    // or empty text. An empty tag means any tag.
    std::string FindElements(std::string_view page, std::string_view tag,
                             const ElementSearch& options = {});
    // Every tag of the "|"-separated list in collecting mode, one after another; the total count.
    int FindAllOfTags(std::string_view page, std::string_view tags,
                      const std::vector<std::string>& attrNames = {},
                      const std::vector<std::string>& attrValues = {});
    int ElementCount() const { return static_cast<int>(m_matches.size()); }
    // Element i (from 1) of the match list, equals normalised unless raw; empty when out of range.
    std::string ElementText(int i, bool raw = false);
    // The first element matching each "|"-separated written tag ("<h1>", "<div id=rs>"),
    // joined with CR LF.
    std::string ElementBySpec(std::string_view page, std::string_view spec);

private:
    using TagOccurrence = element_finder_detail::TagOccurrence;
    using TagPairs = element_finder_detail::TagPairs;
    void PreparePage(std::string_view page, bool caseInsensitive);
    const TagPairs& PairsOf(std::string_view name);
    std::string Collect(const std::string& tag, const ElementSearch& options, bool collecting);
    bool Qualifies(const TagOccurrence& o, const ElementSearch& options) const;

    struct Match {
        std::size_t page = 0;  // index into m_matchPages
        std::size_t start = 0;
        std::size_t end = 0;
    };

    std::string_view m_page;  // the caller's page, during one search
    std::string m_search;     // m_page, ASCII-lower-cased when the search ignores case
    bool m_searchLowered = false;
    std::vector<Match> m_matches;
    std::vector<std::shared_ptr<const std::string>> m_matchPages;  // the pages matches refer to
    std::deque<TagPairs> m_pairs;  // per tag name, built once per page
};

// The value of attribute `name` in an opening tag, trimmed; empty when it has none.
std::string AttributeValue(std::string_view tagText, std::string_view name);

// The tag with attribute `name` set to `value`, added as name="" first when missing.
std::string SetAttribute(std::string_view tagText, std::string_view name, std::string_view value);

// `text` with white space (full-width space included, up to ten) around each "=" removed.
std::string NormalizeEquals(std::string_view text);

}  // namespace proseloom
