#pragma once
// JavaScript's escape and unescape on UTF-8 text, as the converters and the web tools use them.

#include <string>
#include <string_view>

namespace proseloom {

// JavaScript's escape: letters, digits and "@*_+-./" stay; every other UTF-16 code unit below
// 0100 hexadecimal becomes "%XX", every other one "%uXXXX" (upper-case hexadecimal), with
// `unitPrefix` in place of "%u" when given.
std::string JsEscape(std::string_view text, std::string_view unitPrefix = "%u");

// JavaScript's unescape, with "\uXXXX" read as "%uXXXX": "%XX" gives U+00XX, "%uXXXX" and
// "\uXXXX" give that code unit (a pair of surrogates one character, a lone surrogate "?").
// Anything else is copied, line breaks and a literal "{$}" included. Every "’" of the result
// becomes an apostrophe, the form in which the converters escape an apostrophe.
std::string JsUnescape(std::string_view text);

}  // namespace proseloom
