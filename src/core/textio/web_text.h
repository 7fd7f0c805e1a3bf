#pragma once
// HTML entities and URL encoding of UTF-8 text.

#include <string>
#include <string_view>

namespace proseloom {

// The entity table, as two "|"-separated lists of equal length (entities, characters).
extern const std::string_view kHtmlEntityNames;
extern const std::string_view kHtmlEntityChars;

// Characters of the entity table to their entities ("&" first); every space becomes "&nbsp;".
std::string HtmlEscape(std::string_view text);

// Named entities of the table back to characters, then (unless namedOnly) "&#N;" and "&#xH;".
std::string HtmlUnescape(std::string_view text, bool namedOnly = false);

// Percent-encodes the UTF-8 bytes (utf8) or the GB18030 bytes of `text`. Letters and digits
// and ". _ -" stay unless encodeAll; keepAmpEq leaves "&" and "=" as they are.
std::string UrlEncode(std::string_view text, bool utf8, bool keepAmpEq = false,
                      bool encodeAll = false);

}  // namespace proseloom
