#pragma once
// File and entry names written to a terminal: control characters, line-like separators and
// bytes that are not UTF-8 escaped, so that one name never looks like two and every byte can be
// given back.

#include <string>
#include <string_view>

namespace proseloom {

// `name` with "\" doubled, line breaks and tabs as \n \r \t, other control bytes and bytes that
// are not UTF-8 as \xHH, C1 controls, U+2028/U+2029 and direction overrides as \uHHHH. Other
// text stays as it is.
std::string EscapedName(std::string_view name);

// The reverse of EscapedName: \\ \n \r \t \xHH \uHHHH become what they stand for; any other
// backslash stays as it is.
std::string UnescapedName(std::string_view shown);

// A path given back by the user: as given when something is there (a link counts), else its
// unescaped form when something is there, else as given.
std::string GivenPath(const std::string& given);

}  // namespace proseloom
