#pragma once
// Bytes written as Base64 or as numbers, and read back (the byte buttons of the tool 编解码).

#include <string>
#include <string_view>

#include "core/textio/status.h"

namespace proseloom {

// RFC 4648 Base64 with "=" padding and no line breaks.
std::string Base64Encode(std::string_view bytes);

// The bytes of Base64 text; blanks and line breaks anywhere are skipped and the padding may be
// left off. Fails on any other character, misplaced padding or a cut-off group.
Result<std::string> Base64Decode(std::string_view text);

// Each byte as a number in `base` (10, 16 with upper-case digits, or 2) without leading zeros,
// joined by `separator`.
std::string ByteNumbers(std::string_view bytes, int base, std::string_view separator);

// The bytes of numbers in `base` separated by commas and/or blanks and line breaks. Fails on an
// item that is no such number or is above 255.
Result<std::string> BytesFromNumbers(std::string_view text, int base);

}  // namespace proseloom
