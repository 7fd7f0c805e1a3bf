#pragma once
// Streaming conversions between UTF-8 and other charsets through small reused buffers, so
// that large texts never need a whole UTF-16 copy.

#include <functional>
#include <string>
#include <string_view>

namespace proseloom {

// Receives each converted piece in order; false stops the conversion.
using ChunkSink = std::function<bool(std::string_view piece)>;

// Decodes `bytes` in `charset` and hands out UTF-8; undecodable input becomes U+FFFD.
// `consumed`, when given, holds the source bytes read so far whenever the sink is called.
// False for an unknown charset or when the sink stopped.
bool DecodeToUtf8(std::string_view bytes, const char* charset, const ChunkSink& sink,
                  std::size_t* consumed = nullptr);

// Encodes UTF-8 `text` in `charset` (invalid UTF-8 counts as U+FFFD; characters the charset
// lacks get its substitute). False for an unknown charset or when the sink stopped.
bool EncodeFromUtf8(std::string_view text, const char* charset, const ChunkSink& sink);

// DecodeToUtf8 into one string; valid UTF-8 in "UTF-8" is copied as it is.
std::string DecodedText(std::string_view bytes, const char* charset);

// EncodeFromUtf8 into one string; valid UTF-8 to "UTF-8" is copied as it is.
std::string EncodedBytes(std::string_view text, const char* charset);

// `bytes` from charset `from` to charset `to` through a UTF-16 pivot; empty for an unknown
// name.
std::string ConvertedBytes(std::string_view bytes, const char* from, const char* to);

// Reserves `bytes` in `buffer`; large reservations ask the system for huge pages, which makes
// first-touch of tens of megabytes several times cheaper.
void ReserveLarge(std::string& buffer, std::size_t bytes);

// True for the names ICU reads as UTF-8 that we use ("UTF-8", "UTF8", any case).
bool IsUtf8Charset(const char* charset);

}  // namespace proseloom
