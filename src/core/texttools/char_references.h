#pragma once
// HTML character references and \u escapes of a text (编码 and 解码 of the tool 编解码).

#include <string>
#include <string_view>

namespace proseloom {

// How an encoded character is written.
enum class ReferenceForm {
    Decimal,      // CR十进制: "&#20013;"
    Hexadecimal,  // CR十六进制: "&#x4E2D;"
    Ucs2,         // UCS2: "\u4E2D"
};

struct ReferenceOptions {
    ReferenceForm form = ReferenceForm::Hexadecimal;
    bool ascii = false;     // 编码ASCII: characters below U+0100 are encoded too
    bool newlines = false;  // 编码换行: CR and LF are encoded too
};

// Characters from U+0100 up are always encoded; below it only "<" and ">", or all with
// `ascii`; CR and LF only with `newlines`. A character beyond U+FFFF is one reference in the
// decimal and hexadecimal forms and a pair of \u escapes in the UCS2 form.
std::string EncodeReferences(std::string_view text, const ReferenceOptions& options);

// The UCS2 form: every "\u" with four hexadecimal digits of a non-zero value becomes that
// character (a pair of surrogates one character, a lone surrogate "?"); then "\"" and "\/"
// lose their backslash. The other forms: every "&...;" that is "&#" and decimal digits, "&#x"
// and hexadecimal digits, or one of the 252 names of HTML 4.01 (matched exactly, else in
// lower case; nbsp gives a space) becomes its character ("?" beyond U+10FFFF or for a
// surrogate); anything else stays.
std::string DecodeReferences(std::string_view text, ReferenceForm form);

}  // namespace proseloom
