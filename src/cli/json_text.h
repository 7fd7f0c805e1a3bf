#pragma once

#include <string>

namespace proseloom {

// UTF-8 text as a JSON string literal with its quotes: quotes, backslashes and control
// characters escaped, everything else as it is.
std::string JsonString(const std::string& text);

}  // namespace proseloom
