#pragma once
// Fetching web pages over HTTP and HTTPS with libcurl: one engine, three request profiles.
// Every fetch is bounded (time, bytes, redirects), follows http and https only, keeps no
// cookies beyond itself and is driven from the caller's thread, which gets a callback at most
// every 50 ms and may stop the fetch at any callback.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/textio/status.h"
#include "core/textio/text_files.h"

namespace proseloom {

// The three request profiles: they differ in address preparation and headers only.
enum class FetchTransport : int {
    RequestObject = 0,  // "request"
    Worker = 1,         // "worker"
    XmlRequest = 2,     // "xml"
};

// Settings section and keys of the limits; absent keys take the defaults below.
inline constexpr const char* kFetchSettingsSection = "网页抓取";
inline constexpr const char* kFetchTimeoutKey = "超时毫秒";
inline constexpr const char* kFetchMaxBytesKey = "最大字节数";
inline constexpr const char* kFetchMaxRedirectsKey = "最大跳转次数";
inline constexpr const char* kFetchCaFileKey = "证书文件";

inline constexpr int kDefaultFetchTimeoutMs = 120000;
inline constexpr std::size_t kDefaultFetchMaxBytes = std::size_t{32} * 1024 * 1024;
inline constexpr int kDefaultFetchMaxRedirects = 20;
// Waiting for name resolution plus connecting is never longer than this (nor than the time-out).
inline constexpr int kFetchConnectTimeoutMs = 10000;
// The callback of a running fetch comes at least and at most this often.
inline constexpr int kFetchCallbackMs = 50;

struct FetchLimits {
    int timeoutMs = kDefaultFetchTimeoutMs;  // the whole fetch, redirects included
    // Body bytes of the final response after content decoding (and after inflating a gzip
    // body); a larger page gives an empty result.
    std::size_t maxBytes = kDefaultFetchMaxBytes;
    int maxRedirects = kDefaultFetchMaxRedirects;  // hops followed; one more fails the fetch
    std::string caFile;  // CA certificates to trust instead of the system's (tests); empty: system
};

struct FetchRequest {
    std::string address;                         // as the user typed it
    TextEncoding encoding = TextEncoding::Auto;  // Auto, Gbk or Utf8
    FetchTransport transport = FetchTransport::RequestObject;
    FetchLimits limits;
};

// Why a fetch gave no text.
enum class FetchFailure : int {
    None = 0,
    BadAddress,        // empty, malformed, or a scheme other than http and https
    Network,           // refused, unreachable, name not found, TLS, broken transfer
    TimedOut,          // limits.timeoutMs passed
    TooLarge,          // the body passed limits.maxBytes
    TooManyRedirects,  // more hops than limits.maxRedirects
    BadRedirect,       // a redirect to a scheme other than http and https
    EmptyBody,         // the final response had no body
    Stopped,           // the caller's stop flag
};

struct FetchResult {
    std::string text;  // the page as UTF-8; empty on any failure
    FetchFailure failure = FetchFailure::None;
    Status status;             // failure with a ready-to-show message when text is empty
    long httpStatus = 0;       // of the final response; 0 when none came
    std::string finalAddress;  // after redirects
    std::string headers;       // raw header block of the final response
    TextEncoding used = TextEncoding::Auto;  // the decoding applied
    int redirects = 0;                       // hops followed
    std::size_t bodyBytes = 0;               // body bytes received (after content decoding)

    bool Ok() const { return failure == FetchFailure::None; }
};

// What a running fetch has done so far.
struct FetchProgress {
    std::size_t received = 0;  // body bytes of the current response
    std::size_t expected = 0;  // its Content-Length; 0 when unknown
    int elapsedMs = 0;
};

// Called at most every kFetchCallbackMs while a fetch runs (the window processes its events
// here; the command line passes nothing).
using FetchProgressFn = std::function<void(const FetchProgress&)>;
// Asked at least every kFetchCallbackMs; true stops the fetch (within 100 ms).
using FetchStopFn = std::function<bool()>;

// One connection cache (and name cache) for a run of fetches: later fetches to the same host
// reuse the connection. Not shared between threads; cookies are never kept between fetches.
class FetchSession {
public:
    FetchSession();
    ~FetchSession();
    FetchSession(const FetchSession&) = delete;
    FetchSession& operator=(const FetchSession&) = delete;

    // Fetches one page; returns when it is in, failed, timed out or was stopped.
    FetchResult Fetch(const FetchRequest& request, const FetchProgressFn& progress = {},
                      const FetchStopFn& stopped = {});

    // Keeps up to `jobs` fetches in flight. `next` gives the requests one by one (nullopt: no
    // more); `done` gets each result in the order of the requests and returns false to stop.
    // Requests not yet handed to `done` when the run stops are dropped unreported.
    void FetchEach(int jobs, const std::function<std::optional<FetchRequest>()>& next,
                   const std::function<bool(FetchResult)>& done,
                   const FetchProgressFn& progress = {}, const FetchStopFn& stopped = {});

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

// One fetch in a session of its own.
FetchResult FetchPage(const FetchRequest& request, const FetchProgressFn& progress = {},
                      const FetchStopFn& stopped = {});

// The address a transport requests: trimmed, fragment cut, "http://" added when no scheme is
// given, spaces and control characters percent-encoded. Empty when nothing is left or the
// scheme is other than http and https (compared without case).
std::string PrepareAddress(std::string_view address, FetchTransport transport);

// Percent-encodes the UTF-8 (asUtf8) or GB18030 bytes of `text`: letters, digits and ". _ -"
// stay, every other byte becomes %XX; keepQuerySeparators leaves "&" and "=" as they are.
std::string PercentEncode(std::string_view text, bool asUtf8, bool keepQuerySeparators);

// The scheme and host of an address ("https://host:8080" of "https://host:8080/a/b"), or the
// text before the first "/" after "//" when there is no scheme.
std::string HostOfAddress(std::string_view address);

// The transport named on the command line ("request", "worker", "xml").
std::optional<FetchTransport> TransportByName(std::string_view name);

}  // namespace proseloom
