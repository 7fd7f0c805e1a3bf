/*
 * Rewrites the relative src= and href= addresses of an HTML source into absolute ones by a fixed
 * series of plain text replacements over the whole text. CompleteRelativeAddresses first removes
 * spaces around every "=" so that attribute patterns match. It then expands parent, "./" and
 * protocol-relative references and copies lazy-loaded image addresses into src. Finally it
 * prefixes every remaining src= or href= with the root, the page address or the directory.
 * Addresses that already begin with "http" are hidden in full-width form during the prefixing and
 * restored afterwards, and "&amp;" becomes "&" last. The tag helpers find offsets in a lowercased
 * copy and use them in the original, so both must have the same length.
 */
#include "core/web/relative_addresses.h"

#include <array>
#include <cctype>

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"
#include "core/web/fetch.h"

namespace proseloom {
namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Length of the white space (ASCII or U+3000) ending just before `end`, at most 10 characters.
std::size_t SpaceBefore(std::string_view text, std::size_t end) {
    std::size_t at = end;
    for (int n = 0; n < 10 && at > 0; ++n) {
        if (IsAsciiSpace(text[at - 1])) {
            --at;
        } else if (at >= 3 && text.substr(at - 3, 3) == kIdeographicSpace) {
            at -= 3;
        } else {
            break;
        }
    }
    return end - at;
}

std::size_t SpaceAfter(std::string_view text, std::size_t begin) {
    std::size_t at = begin;
    for (int n = 0; n < 10 && at < text.size(); ++n) {
        if (IsAsciiSpace(text[at])) {
            ++at;
        } else if (text.substr(at, 3) == kIdeographicSpace) {
            at += 3;
        } else {
            break;
        }
    }
    return at - begin;
}

// Up to ten spaces on each side of every "=" removed.
std::string NormalizedEquals(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t eq = text.find('=', pos);
        if (eq == std::string_view::npos) break;
        // Passing only the text from `pos` stops the backward scan at the end of the previous "="
        // and its skipped spaces.
        const std::size_t before = SpaceBefore(text.substr(pos), eq - pos);
        out.append(text.substr(pos, eq - pos - before));
        out.push_back('=');
        // Skips the "=" and up to ten spaces after it, so `src = "x"` becomes `src="x"`; this acts
        // in ordinary text and scripts too.
        pos = eq + 1 + SpaceAfter(text, eq + 1);
    }
    out.append(text.substr(pos));
    return out;
}

struct Value {
    std::size_t begin = std::string::npos;  // in the tag text; npos when absent
    std::size_t end = 0;
    char quote = 0;
};

// Where the value of attribute `name` sits in an opening tag (names compared without case).
Value FindValue(std::string_view tag, std::string_view name) {
    const std::string lower = AsciiLowerCopy(tag);
    // The spaced " name=" form is tried first so that "src=" does not match the tail of
    // "data-src="; the bare form is the fallback.
    for (const bool spaced : {true, false}) {
        const std::string marker = (spaced ? " " : "") + AsciiLowerCopy(name) + "=";
        const std::size_t at = lower.find(marker);
        if (at == std::string::npos) continue;
        const std::size_t start = at + marker.size();
        Value value;
        const char first = start < tag.size() ? tag[start] : '\0';
        // A quoted value runs to the matching quote; with no closing quote it is read as unquoted,
        // starting at the quote itself.
        if (first == '"' || first == '\'') {
            const std::size_t close = tag.find(first, start + 1);
            if (close != std::string_view::npos) return {start + 1, close, first};
        }
        const std::size_t space = tag.find(' ', start);
        const std::size_t angle = tag.find('>', start);
        const std::size_t bySpace = space == std::string_view::npos ? tag.size() : space;
        const std::size_t byAngle = angle == std::string_view::npos ? tag.size() : angle;
        value.begin = start;
        // An unquoted value ends at the first space or '>', and at '>' when a space comes right at
        // the start; in `<img src=a.png alt=x>` it is "a.png".
        value.end = (bySpace == start || byAngle < bySpace) ? byAngle : bySpace;
        if (value.end > value.begin) return value;
    }
    return {};
}

std::string ValueOf(std::string_view tag, std::string_view name) {
    const Value value = FindValue(tag, name);
    if (value.begin == std::string::npos) return {};
    const std::string_view text = tag.substr(value.begin, value.end - value.begin);
    if (text == "\"\"" || text == "''") return {};
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && IsAsciiSpace(text[b])) ++b;
    while (e > b && IsAsciiSpace(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// The tag with attribute `name` set to `value`, in the quoting it had (double quotes if new).
std::string WithValue(std::string_view tag, std::string_view name, std::string_view value) {
    std::string text(tag);
    // When " name=" is missing, an empty double-quoted attribute is inserted before "/>" or ">",
    // e.g. `<img alt=x>` becomes `<img alt=x src="">`, and the value then lands between those
    // quotes.
    if (AsciiLowerCopy(text).find(" " + AsciiLowerCopy(name) + "=") == std::string::npos) {
        std::size_t at = text.find("/>");
        if (at == std::string::npos) at = text.find('>');
        if (at == std::string::npos) at = text.size();
        text.insert(at, " " + std::string(name) + "=\"\"");
    }
    const Value found = FindValue(text, name);
    if (found.begin == std::string::npos) return text;
    // Only the value's range is replaced, so the quotes and the other attributes stay.
    return text.replace(found.begin, found.end - found.begin, value);
}

// Each opening tag `<tag ...>` of the page with its offset (name compared without case; the
// next character must not continue the name).
template <typename Visit>
void ForEachOpeningTag(std::string_view page, std::string_view lowerPage, std::string_view tag,
                       Visit visit) {
    const std::string open = "<" + std::string(tag);
    for (std::size_t at = lowerPage.find(open); at != std::string_view::npos;
         at = lowerPage.find(open, at + 1)) {
        const std::size_t next = at + open.size();
        // "<img" followed by a letter or digit, such as "<imgx", is not this tag.
        if (next < lowerPage.size() && std::isalnum(static_cast<unsigned char>(lowerPage[next]))) {
            continue;
        }
        const std::size_t close = page.find('>', next);
        // An unclosed tag ends the whole scan.
        if (close == std::string_view::npos) return;
        if (!visit(at, page.substr(at, close + 1 - at))) return;
    }
}

// Checked in this order; the first one present with a non-empty value wins.
constexpr std::array<std::string_view, 7> kLazyImageAttributes = {
    "zoomfile", "file", "data-src", "real_src", "original", "alt_src", "data-original"};

// Images whose real address waits in a lazy-loading attribute get it as src.
std::string WithLazyImagesLoaded(const std::string& page) {
    const std::string lower = AsciiLowerCopy(page);
    std::string out;
    std::size_t copied = 0;
    // `copied` marks how much of the page is already in `out`; each rewritten tag appends the
    // untouched text before it, then the new tag.
    ForEachOpeningTag(page, lower, "img", [&](std::size_t at, std::string_view tag) {
        const std::string lowerTag = AsciiLowerCopy(tag);
        for (std::string_view name : kLazyImageAttributes) {
            if (lowerTag.find(" " + std::string(name) + "=") == std::string::npos) {
                continue;
            }
            const std::string real = ValueOf(tag, name);
            if (real.empty()) continue;
            out.append(page, copied, at - copied);
            out.append(WithValue(tag, "src", real));
            copied = at + tag.size();
            break;
        }
        return true;
    });
    out.append(page, copied);
    return out;
}

std::string BaseHref(const std::string& page) {
    std::string href;
    // Only the first <base> with an href counts; returning false ends the scan there.
    ForEachOpeningTag(page, AsciiLowerCopy(page), "base", [&](std::size_t, std::string_view tag) {
        if (AsciiLowerCopy(tag).find(" href=") == std::string::npos) return true;
        href = ValueOf(tag, "href");
        return false;
    });
    return href;
}

// "src=" or "href=" with every character in its full-width form.
std::string FullWidth(std::string_view ascii) {
    std::string out;
    // Each ASCII character c becomes code point c - 0x20 + 0xFF00, so 's' (0x73) becomes U+FF53.
    for (char c : ascii) AppendUtf8(out, static_cast<char32_t>(c - 0x20 + 0xFF00));
    return out;
}

void ReplaceEach(std::string& text, std::string_view find, std::string_view replacement) {
    if (text.find(find) == std::string::npos) return;  // most patterns are absent: no copy
    text = ReplaceAll(text, find, replacement);
}

// The parent references "../" repeated n times, for n from 5 down to 1.
void CompleteParents(std::string& text, std::string_view directory) {
    // Longest runs go first: replacing single "../" first would turn "../../x" into two copies of
    // the parent instead of the grandparent.
    for (int n = 5; n >= 1; --n) {
        std::string base(directory);
        for (int i = 0; i < n; ++i) {
            const std::size_t slash = base.rfind('/');
            base = slash == std::string::npos ? std::string() : base.substr(0, slash);
        }
        const std::string lower = AsciiLowerCopy(base);
        const bool valid = !base.empty() && lower != "http:/" && lower != "https:/" &&
                           lower != "http:" && lower != "https:";
        std::string parents;
        for (int i = 0; i < n; ++i) parents += "../";
        ReplaceEach(text, parents, valid ? base + "/" : "/");
    }
}

// Every "&amp;", in any case, as "&".
std::string WithoutAmpEntities(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
        if (AsciiLowerCopy(std::string_view(text).substr(at + 1, 4)) != "amp;") continue;
        // Keeps the '&' and drops "amp;"; with one pass "&amp;amp;" becomes "&amp;".
        out.append(text, copied, at + 1 - copied);
        copied = at + 5;
        at += 4;
    }
    out.append(text, copied);
    return out;
}

}  // namespace

std::string CompleteRelativeAddresses(std::string_view pageAddress, std::string_view source) {
    std::string page(pageAddress);
    const std::size_t schemeEnd = page.find("://");
    const std::size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    if (page.find('/', hostStart) == std::string::npos) page += "/";
    const std::string directory = page.substr(0, page.rfind('/'));
    // The scheme keeps its colon ("https:"); without "://" it is "http:".
    const std::string scheme = schemeEnd == std::string::npos
                                   ? std::string("http:")
                                   : AsciiLowerCopy(page.substr(0, schemeEnd + 1));

    std::string text = NormalizedEquals(source);
    CompleteParents(text, directory);
    for (const char* quote : {"\"", "'"}) {
        ReplaceEach(text, std::string(quote) + "//", quote + scheme + "//");
    }
    // Must follow CompleteParents: every "../" contains "./", and replacing that first would leave
    // a stray '.' before the directory.
    ReplaceEach(text, "./", directory + "/");
    // Lazy images get their src only now, so the copied addresses are completed by the prefixing
    // below.
    text = WithLazyImagesLoaded(text);

    const std::string base = BaseHref(text);
    std::string root = base.empty() ? HostOfAddress(pageAddress) : base;
    // The trailing slash is dropped because the root rule appends its own "/".
    if (!base.empty() && root.ends_with('/')) root.pop_back();
    const std::string prefix =
        base.empty() ? directory + "/" : (base.ends_with('/') ? base : base + "/");

    for (const char* quote : {"\"", "'", ""}) {
        for (const char* attribute : {"src=", "href="}) {
            const std::string head = attribute + std::string(quote);
            // A root-relative address such as `href="/a"` gets the root before its slash; a "#"
            // link gets the whole page address.
            ReplaceEach(text, head + "/", head + root + "/");
            ReplaceEach(text, head + "#", head + std::string(pageAddress) + "#");
            for (const char* q : {"\"", "'", ""}) {
                // Every attribute followed by "http", in each quote form, turns full-width so the
                // catch-all below skips it; this also hides addresses completed just above when
                // they begin with "http".
                ReplaceEach(text, attribute + std::string(q) + "http",
                            FullWidth(attribute) + q + "http");
            }
            // Every remaining head gets the prefix: the directory, or the base href when the page
            // has one.
            ReplaceEach(text, head, head + prefix);
        }
    }
    for (const char* quote : {"\"", "'", ""}) {
        for (const char* attribute : {"src=", "href="}) {
            // Restores the hidden "http" addresses to their ASCII attribute names.
            ReplaceEach(text, FullWidth(attribute) + quote + "http",
                        attribute + std::string(quote) + "http");
        }
    }
    return WithoutAmpEntities(text);
}

}  // namespace proseloom
