#pragma once
// 网址参数比对: the query parameters of two addresses, what they share and where they differ.

#include <string>
#include <string_view>
#include <vector>

namespace proseloom {

// How names and values are read: as written, or percent escapes decoded as UTF-8 or GBK bytes.
enum class UrlDecoding { None, Utf8, Gbk };

struct UrlCompareOptions {
    bool names = true;    // a parameter is common when the other address has its name...
    bool values = false;  // ...and, with this, the same value; without names nothing is common
    UrlDecoding decoding = UrlDecoding::None;
};

// One address against the other.
struct UrlCompareSide {
    std::vector<std::string> different;  // its parameters the other lacks, as name=value
    std::string common;  // its prefix (through the first "?") and its shared parameters as written
};

struct UrlCompareResult {
    UrlCompareSide first;
    UrlCompareSide second;
};

// The query is the text after the first "?" (an address without "?" is all query); it is cut at
// "&" into parameters and each at its first "=" into name and value, and only then are the names
// and values decoded, so an encoded "&" or "=" stays inside its value. Empty parameters are
// skipped. The shared parameters keep their written form, so the common text is an address.
UrlCompareResult CompareUrls(std::string_view first, std::string_view second,
                             const UrlCompareOptions& options);

// Every "%" and two hexadecimal digits become that byte, the rest is copied ("+" stays "+"); the
// bytes are then read as UTF-8 or GBK. An ill-formed byte becomes U+FFFD.
std::string PercentDecode(std::string_view text, UrlDecoding decoding);

}  // namespace proseloom
