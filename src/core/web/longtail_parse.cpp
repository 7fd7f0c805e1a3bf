/*
 * Reads suggested phrases out of an engine's answer with a light tag scanner. Tag names are
 * searched in an ASCII-lowercased copy while attributes and text come from the original; this
 * works because lowercasing keeps every byte offset. FindFirstElement finds the configured block,
 * ElementEnd pairs nested tags of its name, and LinkTexts turns each a element into folded text.
 * JSON answers go through ParseWordList instead.
 */
#include "core/web/longtail_parse.h"

#include "core/textio/js_escape.h"
#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"
#include "core/textio/web_text.h"

namespace proseloom {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// A name ends at white space, '>', '/' or the end of the text, so a search for "<a" does not stop
// at "<abbr".
bool NameEnds(std::string_view lower, std::size_t at) {
    return at >= lower.size() || IsSpace(lower[at]) || lower[at] == '>' || lower[at] == '/';
}

// Position of the next "<tag" (open) or "</tag" (close) in `lower` at or after `from`.
std::size_t FindTag(std::string_view lower, std::string_view tag, std::size_t from, bool close) {
    const std::string head = (close ? "</" : "<") + std::string(tag);
    for (std::size_t at = lower.find(head, from); at != std::string_view::npos;
         at = lower.find(head, at + 1))
        if (NameEnds(lower, at + head.size())) return at;
    return std::string_view::npos;
}

// Just past the ">" that ends the tag starting at `at`, quotes respected; npos when unclosed.
std::size_t TagEnd(std::string_view html, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at + 1; i < html.size(); ++i) {
        const char c = html[i];
        // A '>' inside a quoted value does not end the tag. An unmatched quote takes in the rest
        // of the text, which gives npos.
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The value of `name` in a start tag, unescaped; none when the tag lacks it.
std::optional<std::string> AttributeOf(std::string_view tag, std::string_view name) {
    std::size_t i = tag.find_first_of(" \t\r\n/>");
    while (i != std::string_view::npos && i < tag.size()) {
        while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == '/')) ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=' && tag[i] != '>') ++i;
        // No name could be read, for instance at the closing '>', so the scan ends without a
        // match.
        if (i == nameStart) return std::nullopt;
        const std::string found = AsciiLowerCopy(tag.substr(nameStart, i - nameStart));
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && IsSpace(tag[i])) ++i;
            // A quoted value runs to its matching quote and an unquoted one to white space or '>'.
            // An attribute without '=' gets an empty value.
            const char quote = i < tag.size() && (tag[i] == '"' || tag[i] == '\'') ? tag[i] : 0;
            const std::size_t start = quote ? i + 1 : i;
            const std::size_t end =
                quote ? tag.find(quote, start) : tag.find_first_of(" \t\r\n>", start);
            const std::size_t stop = end == std::string_view::npos ? tag.size() : end;
            value = std::string(tag.substr(start, stop - start));
            i = quote && stop < tag.size() ? stop + 1 : stop;
        }
        // The found name is lowercased, so only a lowercase `name` can match.
        if (found == name) return HtmlUnescape(value);
    }
    return std::nullopt;
}

bool HasClass(std::string_view classes, std::string_view wanted) {
    std::size_t i = 0;
    while (i < classes.size()) {
        while (i < classes.size() && IsSpace(classes[i])) ++i;
        const std::size_t start = i;
        while (i < classes.size() && !IsSpace(classes[i])) ++i;
        if (classes.substr(start, i - start) == wanted) return true;
    }
    return false;
}

bool Matches(std::string_view startTag, const ElementSpec& spec) {
    if (spec.attribute.empty()) return true;
    const std::optional<std::string> value = AttributeOf(startTag, spec.attribute);
    if (!value) return false;
    // For "class", for example, class="s1 rs item" matches the value "rs". Any other attribute
    // must equal the value exactly after unescaping.
    return spec.attribute == "class" ? HasClass(*value, spec.value) : *value == spec.value;
}

// End of the element whose start tag ends at `contentStart`: past its matching end tag.
// The next open and close tags are kept so each part of the page is scanned once.
std::size_t ElementEnd(std::string_view lower, std::string_view tag, std::size_t contentStart) {
    // Counting starts inside the element at depth 1. Each open tag before the next close adds one,
    // and each close takes one away.
    int depth = 1;
    std::size_t open = FindTag(lower, tag, contentStart, false);
    std::size_t close = FindTag(lower, tag, contentStart, true);
    while (close != std::string_view::npos) {
        // When no open tag remains, open is npos and compares greater than any close, so only
        // closes count. For example, in "<div><div></div></div>" the inner open raises depth to 2,
        // the first close lowers it to 1, and the second close ends the element.
        if (open < close) {
            ++depth;
            open = FindTag(lower, tag, open + 1, false);
            continue;
        }
        if (--depth == 0) {
            const std::size_t end = TagEnd(lower, close);
            return end == std::string_view::npos ? lower.size() : end;
        }
        close = FindTag(lower, tag, close + 1, true);
    }
    return lower.size();
}

// Collapses each run of white space into one space and drops leading and trailing runs. A pending
// space is written only before a later non-space character, and only once something is already
// out.
std::string Folded(std::string_view text) {
    std::string out;
    bool space = false;
    for (const char c : text) {
        if (IsSpace(c)) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string WithoutTags(std::string_view html) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        const std::size_t open = html.find('<', i);
        out.append(html.substr(i, open == std::string_view::npos ? open : open - i));
        if (open == std::string_view::npos) break;
        const std::size_t end = TagEnd(html, open);
        if (end == std::string_view::npos) break;
        // Each tag becomes one space, so the words on its two sides stay apart; Folded merges the
        // spaces later. An unclosed tag ends the text at that point.
        out += ' ';
        i = end;
    }
    return out;
}

}  // namespace

std::string_view FindFirstElement(std::string_view html, const ElementSpec& spec) {
    if (spec.tag.empty()) return {};
    const std::string lower = AsciiLowerCopy(html);
    for (std::size_t at = FindTag(lower, spec.tag, 0, false); at != std::string::npos;
         at = FindTag(lower, spec.tag, at + 1, false)) {
        const std::size_t tagEnd = TagEnd(html, at);
        if (tagEnd == std::string_view::npos) return {};
        if (!Matches(html.substr(at, tagEnd - at), spec)) continue;
        return html.substr(at, ElementEnd(lower, spec.tag, tagEnd) - at);
    }
    return {};
}

std::vector<std::string> LinkTexts(std::string_view block) {
    std::vector<std::string> texts;
    const std::string lower = AsciiLowerCopy(block);
    for (std::size_t at = FindTag(lower, "a", 0, false); at != std::string::npos;
         at = FindTag(lower, "a", at + 1, false)) {
        const std::size_t start = TagEnd(block, at);
        if (start == std::string_view::npos) break;
        // The text runs to the next "</a", or to the end of the block when none follows. A nested
        // "<a" is therefore part of the outer link's text and also yields an entry of its own.
        const std::size_t close = FindTag(lower, "a", start, true);
        const std::size_t end = close == std::string::npos ? block.size() : close;
        std::string text = Folded(HtmlUnescape(WithoutTags(block.substr(start, end - start))));
        if (!text.empty()) texts.push_back(std::move(text));
    }
    return texts;
}

PageSuggestions ParseResultPage(std::string_view html, const EngineProfile& profile) {
    PageSuggestions result;
    const std::string_view block = FindFirstElement(html, profile.block);
    if (!block.empty()) result.phrases = LinkTexts(block);
    if (!result.phrases.empty()) {
        result.status = static_cast<int>(result.phrases.size());
        return result;
    }
    // A page without links still counts as normal when the block exists or the marker element is
    // found. With an empty marker tag nothing is found, so then only the block decides.
    const bool normal = !block.empty() || !FindFirstElement(html, profile.marker).empty();
    result.status = normal ? 0 : -1;
    return result;
}

PageSuggestions ParseWordList(std::string_view text) {
    PageSuggestions result;
    const std::string_view head = "{\"words\":[";
    const std::size_t start = FindNoCase(text, head);
    if (start == std::string_view::npos) return result;
    const std::size_t from = start + head.size();
    const std::size_t end = text.find(']', from);
    // The list ends at the first ']' after the head, even one inside a text value. Without any ']'
    // the rest of the answer is used.
    const std::string list =
        JsUnescape(text.substr(from, end == std::string_view::npos ? end : end - from));
    // The loop ends when ExtractBetween leaves position unchanged or a value folds to empty, so
    // any phrases after an empty one are dropped.
    int position = 1;
    while (true) {
        const int before = position;
        std::string value = Folded(ExtractBetween(list, "\"text\":\"", "\"", position));
        if (position == before || value.empty()) break;
        result.phrases.push_back(std::move(value));
    }
    result.status = static_cast<int>(result.phrases.size());
    return result;
}

PageSuggestions ParseEngineAnswer(std::string_view text, const EngineProfile& profile) {
    return profile.jsonList ? ParseWordList(text) : ParseResultPage(text, profile);
}

}  // namespace proseloom
