#pragma once
// From a fetched body to page text: the charset of the final response, gzip within the limits.

#include <optional>
#include <string>
#include <string_view>

#include "core/web/fetch.h"

namespace proseloom {

// The encoding named by the charset of a Content-Type line in `headers` (a header block of one
// response); nullopt when none is named or the name is one the program does not read.
std::optional<TextEncoding> CharsetOfHeaders(std::string_view headers);

// Decodes `body` as `request.encoding` asks: Auto takes the header's charset first, then the
// page's own signs. A gzip body is inflated no further than request.limits.maxBytes. Sets text,
// used and, for an empty body or one too large once inflated, failure and status.
FetchResult DecodePage(std::string_view body, std::string_view headers,
                       const FetchRequest& request);

}  // namespace proseloom
