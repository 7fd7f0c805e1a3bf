/*
 * Turns a fetched response body into UTF-8 page text. DecodePage first unwraps up to four nested
 * gzip layers, never inflating past the byte limit. It then rejects an empty body and picks the
 * encoding: the request's own choice, else the charset of the last Content-Type header line, else
 * Auto for ReadTextBytes. An empty decoded text fails as EmptyBody too.
 */
#include "core/web/fetch_text.h"

#include "core/textio/text_utils.h"
#include "core/textio/utf8.h"

namespace proseloom {
namespace {

// Checks for the two bytes that open every gzip stream.
bool IsGzipBytes(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

std::optional<TextEncoding> EncodingByName(std::string_view name) {
    // Compared without ASCII case; all four GB names map to Gbk.
    const std::string lower = AsciiLowerCopy(name);
    if (lower == "utf-8" || lower == "utf8") return TextEncoding::Utf8;
    if (lower == "gbk" || lower == "gb2312" || lower == "gb18030" || lower == "x-gbk") {
        return TextEncoding::Gbk;
    }
    if (lower == "big5") return TextEncoding::Big5;
    if (lower == "big5-hkscs") return TextEncoding::Big5Hkscs;
    if (lower == "utf-16le") return TextEncoding::Utf16Le;
    if (lower == "utf-16be") return TextEncoding::Utf16Be;
    return std::nullopt;
}

// The value after "charset=" in one header line: quotes removed, up to ";" or white space.
std::string CharsetValue(std::string_view line, std::size_t at) {
    // For example, `charset="UTF-8"; x` yields "UTF-8": leading quotes and spaces are skipped, and
    // the value stops at a quote, ";", space or line end.
    std::size_t begin = at;
    while (begin < line.size() &&
           (line[begin] == '"' || line[begin] == '\'' || line[begin] == ' ')) {
        ++begin;
    }
    std::size_t end = begin;
    while (end < line.size() && line[end] != '"' && line[end] != '\'' && line[end] != ';' &&
           line[end] != ' ' && line[end] != '\r' && line[end] != '\n') {
        ++end;
    }
    return std::string(line.substr(begin, end - begin));
}

}  // namespace

std::optional<TextEncoding> CharsetOfHeaders(std::string_view headers) {
    std::optional<TextEncoding> found;
    for (const std::string& line : SplitLines(headers)) {
        // Only lines that begin with the header name count.
        if (FindNoCase(line, "content-type:") != 0) continue;
        const std::size_t at = FindNoCase(line, "charset=");
        if (at == std::string::npos) continue;
        // The last Content-Type line with a charset wins, even an unknown one, which resets the
        // result to nullopt.
        found = EncodingByName(CharsetValue(line, at + 8));
    }
    return found;
}

FetchResult DecodePage(std::string_view body, std::string_view headers,
                       const FetchRequest& request) {
    FetchResult result;
    std::string inflated;
    // A gzip file inside a gzip file is opened too, each within the limit.
    for (int depth = 0; depth < 4 && IsGzipBytes(body); ++depth) {
        const std::size_t limit = request.limits.maxBytes;
        inflated = GunzipBytes(body, limit < SIZE_MAX ? limit + 1 : limit);
        if (inflated.size() > limit) {
            result.failure = FetchFailure::TooLarge;
            result.status =
                Status::Failure("网页解压后超过 " + std::to_string(limit) + " 字节，已放弃");
            return result;
        }
        // `body` now views `inflated`, which the next layer overwrites only after GunzipBytes has
        // read its input.
        body = inflated;
    }
    if (body.empty()) {
        result.failure = FetchFailure::EmptyBody;
        result.status = Status::Failure("网页内容为空");
        return result;
    }
    TextEncoding encoding = request.encoding;
    // Without a known charset the encoding stays Auto, and ReadTextBytes detects it from the
    // bytes.
    if (encoding == TextEncoding::Auto) encoding = CharsetOfHeaders(headers).value_or(encoding);
    ReadTextResult read = ReadTextBytes(body, encoding);
    result.text = std::move(read.text);
    result.used = read.used;
    if (result.text.empty()) {
        result.failure = FetchFailure::EmptyBody;
        result.status = Status::Failure("网页内容为空");
    }
    return result;
}

}  // namespace proseloom
