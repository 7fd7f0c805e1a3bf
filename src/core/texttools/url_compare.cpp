/*
 * Compares the query parameters of two addresses. Each address is split at its first "?" and then
 * on "&", with names and values percent-decoded as asked. Each side then sorts its own parameters:
 * those found in the other address, by name or by name and value, are rebuilt as written after the
 * prefix, and the rest are listed in decoded form. The comparison runs both ways, so each address
 * gets its own common text and its own differences.
 */
#include "core/texttools/url_compare.h"

#include <unordered_set>

#include "core/textio/text_files.h"
#include "core/textio/utf8.h"
#include "core/texttools/items.h"

namespace proseloom {

namespace {

struct UrlParameter {
    std::string_view written;  // as it stands in the address
    std::string name;          // decoded as asked
    std::string value;
    bool hasValue = false;  // written with "="
};

struct ParsedUrl {
    // An address without "?" is taken whole as the query, with an empty prefix.
    std::string_view prefix;  // through the first "?"; empty without one
    std::vector<UrlParameter> parameters;
};

// Returns -1 for a character that is not a hex digit, which tells PercentBytes to keep the "%" as
// it stands.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentBytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" needs two hex digits after it, which become one byte of value 16 × first + second.
        // A "%" near the end or before non-hex characters, such as "%zz", is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

ParsedUrl ParseUrl(std::string_view url, UrlDecoding decoding) {
    ParsedUrl parsed;
    std::string_view query = url;
    if (const std::size_t mark = url.find('?'); mark != std::string_view::npos) {
        parsed.prefix = url.substr(0, mark + 1);
        query = url.substr(mark + 1);
    }
    for (std::string_view written : SplitItems(query, "&")) {
        // Empty pieces, from "&&" or a trailing "&", are skipped.
        if (written.empty()) continue;
        UrlParameter parameter;
        parameter.written = written;
        const std::size_t equals = written.find('=');
        parameter.hasValue = equals != std::string_view::npos;
        // Without "=", the find returns npos and substr takes the whole piece as the name.
        parameter.name = PercentDecode(written.substr(0, equals), decoding);
        if (parameter.hasValue)
            parameter.value = PercentDecode(written.substr(equals + 1), decoding);
        parsed.parameters.push_back(std::move(parameter));
    }
    return parsed;
}

// The key a parameter is looked up by: its name, and with values its value after a NUL.
std::string KeyOf(const UrlParameter& parameter, bool values) {
    if (!values) return parameter.name;
    // The NUL marks where the name ends, and the "=" keeps "a" apart from "a=" with an empty
    // value.
    return parameter.name + '\0' + (parameter.hasValue ? "=" : "") + parameter.value;
}

UrlCompareSide CompareSide(const ParsedUrl& url, const ParsedUrl& other,
                           const UrlCompareOptions& options) {
    std::unordered_set<std::string> keys;
    // With names off, the key set stays empty, so every parameter of this address counts as
    // different.
    if (options.names)
        for (const UrlParameter& parameter : other.parameters)
            keys.insert(KeyOf(parameter, options.values));
    UrlCompareSide side;
    std::string commonParameters;
    for (const UrlParameter& parameter : url.parameters) {
        // Keys live in a set, so a parameter repeated in this address matches a single one in the
        // other.
        if (keys.contains(KeyOf(parameter, options.values))) {
            if (!commonParameters.empty()) commonParameters += '&';
            commonParameters += parameter.written;
        } else {
            side.different.push_back(parameter.hasValue ? parameter.name + '=' + parameter.value
                                                        : parameter.name);
        }
    }
    // The prefix is kept even when no parameter is shared.
    side.common = std::string(url.prefix) + commonParameters;
    return side;
}

}  // namespace

std::string PercentDecode(std::string_view text, UrlDecoding decoding) {
    switch (decoding) {
        case UrlDecoding::Utf8:
            // The decoded bytes are repaired into valid UTF-8.
            return RepairedUtf8(PercentBytes(text));
        case UrlDecoding::Gbk:
            // The text is first converted to GB18030 so its own characters become bytes. The
            // escapes are then decoded as GB18030 bytes, and the whole result is converted back to
            // UTF-8.
            return Gb18030ToUtf8(PercentBytes(Utf8ToGb18030(text)));
        case UrlDecoding::None:
            break;
    }
    return std::string(text);
}

UrlCompareResult CompareUrls(std::string_view first, std::string_view second,
                             const UrlCompareOptions& options) {
    const ParsedUrl url1 = ParseUrl(first, options.decoding);
    const ParsedUrl url2 = ParseUrl(second, options.decoding);
    return {CompareSide(url1, url2, options), CompareSide(url2, url1, options)};
}

}  // namespace proseloom
