/*
 * Runs page fetches on a single libcurl multi handle, driven entirely from the caller's thread.
 * FetchEach pulls requests from `next` and keeps up to `jobs` of them open. Engine::Start prepares
 * each address and binds an easy handle to a Transfer, whose callbacks collect the headers and
 * body of the latest response. Each loop pass calls curl_multi_perform. Collect then turns
 * finished transfers into FetchResults keyed by request index, and these reach `done` strictly in
 * index order. Pace either reports progress or waits in curl_multi_poll, never past the next
 * callback slot; Fetch and FetchPage wrap FetchEach for one request.
 */
#include "core/web/fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/web/fetch_text.h"

namespace proseloom {
namespace {

using Clock = std::chrono::steady_clock;

// Sent as the User-Agent header by every transport profile.
constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/30.0.1599.101 Safari/537.36";
constexpr const char* kWorkerAccept =
    "image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, "
    "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
    "application/msword, */*";

// Whole milliseconds on the steady clock, truncated to int; it paces the progress callback and
// fills FetchProgress::elapsedMs.
int MsSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Hosts never reached through a proxy: the environment's list plus the loopback names.
std::string NoProxyList() {
    // The lowercase variable wins; the uppercase one is read only when the lowercase one is unset
    // or empty.
    const char* env = std::getenv("no_proxy");
    if (env == nullptr || *env == '\0') env = std::getenv("NO_PROXY");
    const std::string own = env == nullptr ? "" : env;
    // A lone "*" already exempts every host, and libcurl honours it only as the whole list, so
    // nothing is appended to it.
    if (own == "*") return own;
    return (own.empty() ? "" : own + ",") + "localhost,127.0.0.1,::1";
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The function-local static runs curl_global_init once per process, before the first
// curl_multi_init in Engine's constructor.
void InitCurlOnce() { static CurlGlobal global; }

// One request in flight with everything its callbacks write into.
struct Transfer {
    // Position of the request in FetchEach's order, used as its key in Engine::ready.
    std::size_t index = 0;
    FetchRequest request;
    std::string address;  // prepared
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    std::string headers;  // of the latest response only
    // Set by OnBody when the body limit is crossed. FailureOf then reports TooLarge rather than
    // the write error libcurl returns.
    curl_off_t expected = 0;
    bool tooLarge = false;
    // libcurl writes its detailed error text here through CURLOPT_ERRORBUFFER, so it must live as
    // long as the easy handle.
    char error[CURL_ERROR_SIZE] = {};

    // Runs only after the handle has left the multi handle: Collect and Clear remove it first. A
    // Transfer rejected in Start never gets a handle, so `easy` stays null.
    ~Transfer() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // The limit counts the current response only, because OnHeader clears `body` at each new
    // status line. With maxBytes 100, a body of 90 and a chunk of 20 make 110, which aborts;
    // reaching exactly 100 is accepted.
    if (transfer->body.size() + bytes > transfer->request.limits.maxBytes) {
        transfer->tooLarge = true;
        // Returning this makes libcurl abort the transfer with a write error.
        return CURL_WRITEFUNC_ERROR;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // A status line starts the header block of a new response (a redirect hop, a 100).
    if (line.substr(0, 5) == "HTTP/") {
        // Dropping the previous hop's headers and any body it sent leaves only the final response
        // in the Transfer.
        transfer->headers.clear();
        transfer->body.clear();
    }
    transfer->headers.append(line);
    // Any other return value would make libcurl abort the transfer.
    return size * count;
}

std::string RefererOf(const std::string& prepared, const FetchRequest& request) {
    if (request.transport != FetchTransport::Worker) return prepared;
    // The worker profile sends the address without a scheme it did not have.
    const std::string_view given = request.address;
    if (given.find("://") != std::string_view::npos) return prepared;
    return prepared.substr(prepared.find("://") + 3);
}

// The RequestObject and XmlRequest profiles share the same headers. The returned list is owned by
// the Transfer and freed in its destructor, after the handle that points at it is gone.
curl_slist* HeadersOf(const std::string& prepared, const FetchRequest& request) {
    std::vector<std::string> lines = {"Referer: " + RefererOf(prepared, request),
                                      std::string("User-Agent: ") + kUserAgent};
    if (request.transport == FetchTransport::Worker) {
        lines.push_back(std::string("Accept: ") + kWorkerAccept);
        lines.push_back("Accept-Language: zh-cn");
        lines.push_back("Cache-Control: no-cache");
        lines.push_back("Pragma: no-cache");
    } else {
        lines.push_back("Content-Type: application/x-www-form-urlencoded");
        lines.push_back("Accept: */*");
        lines.push_back("Accept-Language: zh-CN,zh;q=0.9");
    }
    curl_slist* list = nullptr;
    for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
    return list;
}

// Every pointer handed to libcurl here (the Transfer, its error buffer, its header list) stays
// valid because the Transfer lives in a unique_ptr, so moving it into Engine::active does not move
// the object.
void SetOptions(Transfer& t) {
    const FetchLimits& limits = t.request.limits;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.address.c_str());
    // Limiting the protocols, redirects included, makes a hop to another scheme fail with
    // CURLE_UNSUPPORTED_PROTOCOL, which FailureOf reports as BadRedirect.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    // A negative limit becomes 0, so any redirect then fails the fetch.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, limits.maxRedirects)));
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // At least 1 ms, because 0 would mean no time-out at all to libcurl.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, limits.timeoutMs)));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::clamp(limits.timeoutMs, 1, kFetchConnectTimeoutMs)));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    // An empty string offers every encoding libcurl supports and decodes the body before OnBody
    // sees it, so the byte limit counts decoded bytes.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");  // a cookie engine for this fetch only
    // libcurl copies string options, so the temporary list may be destroyed right after this call.
    curl_easy_setopt(e, CURLOPT_NOPROXY, NoProxyList().c_str());
    // Without a CA file, libcurl's default certificate store is used.
    if (!limits.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, limits.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
}

FetchResult Failed(FetchFailure failure, std::string message) {
    FetchResult result;
    result.failure = failure;
    result.status = Status::Failure(std::move(message));
    return result;
}

// The tooLarge check comes first because OnBody's abort shows up as a write error.
// CURLE_FILESIZE_EXCEEDED covers a response whose announced size already passes the limit.
FetchResult FailureOf(CURLcode code, const Transfer& t, long httpStatus) {
    const FetchLimits& limits = t.request.limits;
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return Failed(FetchFailure::TooLarge, "网页超过 " + std::to_string(limits.maxBytes) +
                                                  " 字节，已放弃：" + t.address);
    }
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return Failed(
                FetchFailure::TimedOut,
                "读取网页超时（" + std::to_string(limits.timeoutMs) + " 毫秒）：" + t.address);
        case CURLE_TOO_MANY_REDIRECTS:
            return Failed(
                FetchFailure::TooManyRedirects,
                "跳转超过 " + std::to_string(limits.maxRedirects) + " 次，已放弃：" + t.address);
        case CURLE_UNSUPPORTED_PROTOCOL:
            // A nonzero status means some response did arrive, so the unsupported scheme came from
            // a redirect rather than from the address itself.
            if (httpStatus != 0) {
                return Failed(FetchFailure::BadRedirect,
                              "跳转到了 http 和 https 以外的地址：" + t.address);
            }
            return Failed(FetchFailure::BadAddress, "网址无效：" + t.address);
        case CURLE_URL_MALFORMAT:
            return Failed(FetchFailure::BadAddress, "网址无效：" + t.address);
        default:
            break;
    }
    // libcurl's detailed text is preferred; the generic text for the code is used only when the
    // buffer stayed empty.
    const std::string reason = t.error[0] != '\0' ? t.error : curl_easy_strerror(code);
    return Failed(FetchFailure::Network, "无法读取网页：" + t.address + "（" + reason + "）");
}

// All information is read from the easy handle here, while the handle still exists. The effective
// URL is copied into the result before the handle is cleaned up.
FetchResult Finish(Transfer& t, CURLcode code) {
    long httpStatus = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &httpStatus);
    long redirects = 0;
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_COUNT, &redirects);
    const char* effective = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
    FetchResult result = code == CURLE_OK ? DecodePage(t.body, t.headers, t.request)
                                          : FailureOf(code, t, httpStatus);
    // DecodePage's own messages carry no address, so it is added here for decoding failures.
    if (code == CURLE_OK && !result.Ok())
        result.status = Status::Failure(result.status.Message() + "：" + t.address);
    result.httpStatus = httpStatus;
    result.redirects = static_cast<int>(redirects);
    result.finalAddress = effective != nullptr ? effective : t.address;
    // Moving out is allowed because Collect destroys the Transfer right after this call.
    result.headers = std::move(t.headers);
    // Counted after content decoding but before any gunzip done by DecodePage.
    result.bodyBytes = t.body.size();
    return result;
}

}  // namespace

// `active` is keyed by easy handle so that Collect can map libcurl's messages back to their
// Transfer. `ready` is keyed by request index so that FetchEach can hand results out in order.
struct FetchSession::Engine {
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    std::map<std::size_t, FetchResult> ready;  // finished, waiting for their turn
    Clock::time_point start;
    Clock::time_point lastCallback;

    Engine() {
        InitCurlOnce();
        multi = curl_multi_init();
    }
    ~Engine() {
        Clear();
        curl_multi_cleanup(multi);
    }

    // Handles leave the multi handle before their Transfers are destroyed, which cleans up the
    // easy handles. Results not yet emitted are dropped unreported.
    void Clear() {
        for (auto& [easy, transfer] : active) curl_multi_remove_handle(multi, easy);
        active.clear();
        ready.clear();
    }

    void Start(FetchRequest request, std::size_t index);
    void Collect();
    void Pace(const FetchProgressFn& progress);
};

void FetchSession::Engine::Start(FetchRequest request, std::size_t index) {
    auto t = std::make_unique<Transfer>();
    t->index = index;
    t->request = std::move(request);
    t->address = PrepareAddress(t->request.address, t->request.transport);
    // A rejected address needs no handle and goes straight to `ready`. It still holds one of
    // FetchEach's slots until it is emitted.
    if (t->address.empty()) {
        ready[index] = Failed(FetchFailure::BadAddress, "网址无效：" + t->request.address);
        ready[index].finalAddress = t->request.address;
        return;
    }
    t->easy = curl_easy_init();
    t->headerList = HeadersOf(t->address, t->request);
    SetOptions(*t);
    // Adding the handle only queues it; the transfer begins on the next curl_multi_perform.
    curl_multi_add_handle(multi, t->easy);
    active[t->easy] = std::move(t);
}

// Moves finished transfers to `ready`.
void FetchSession::Engine::Collect() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        // Messages other than DONE, and handles no longer in `active`, are skipped.
        if (message->msg != CURLMSG_DONE) continue;
        const auto it = active.find(message->easy_handle);
        if (it == active.end()) continue;
        Transfer& t = *it->second;
        // Finish must run before the handle is removed and erased, because it still reads from the
        // handle.
        ready[t.index] = Finish(t, message->data.result);
        curl_multi_remove_handle(multi, t.easy);
        active.erase(it);
    }
}

// Waits for network activity, but never past the next callback time.
void FetchSession::Engine::Pace(const FetchProgressFn& progress) {
    const int sinceCallback = MsSince(lastCallback);
    // When a slot is due, progress is reported and the function returns without waiting, so the
    // loop performs again at once.
    if (sinceCallback >= kFetchCallbackMs) {
        if (progress) {
            FetchProgress now;
            for (const auto& [easy, transfer] : active) {
                now.received += transfer->body.size();
                curl_off_t length = -1;
                // libcurl gives -1 while the length is unknown; such transfers add nothing to
                // `expected`.
                curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
                if (length > 0) now.expected += static_cast<std::size_t>(length);
            }
            now.elapsedMs = MsSince(start);
            progress(now);
        }
        // Reset even with no progress function, which keeps waits at most kFetchCallbackMs long
        // and so bounds the time between stop checks.
        lastCallback = Clock::now();
        return;
    }
    // For example, 20 ms after the last callback the wait is at most 30 ms; network activity ends
    // it sooner.
    curl_multi_poll(multi, nullptr, 0, kFetchCallbackMs - sinceCallback, nullptr);
}

FetchSession::FetchSession() : m_engine(std::make_unique<Engine>()) {}
FetchSession::~FetchSession() = default;

void FetchSession::FetchEach(int jobs, const std::function<std::optional<FetchRequest>()>& next,
                             const std::function<bool(FetchResult)>& done,
                             const FetchProgressFn& progress, const FetchStopFn& stopped) {
    Engine& engine = *m_engine;
    engine.start = engine.lastCallback = Clock::now();
    // Finished but unemitted results count against the limit too. With jobs 3, if request 0 is
    // slow while 1 and 2 are done, no new request starts until 0 is emitted, which bounds how many
    // results are buffered.
    const std::size_t limit = static_cast<std::size_t>(std::max(1, jobs));
    std::size_t handedOut = 0;
    std::size_t emitted = 0;
    bool more = true;
    while (true) {
        while (more && engine.active.size() + engine.ready.size() < limit) {
            std::optional<FetchRequest> request = next();
            if (!request) {
                more = false;
                break;
            }
            engine.Start(std::move(*request), handedOut++);
        }
        const std::size_t emittedBefore = emitted;
        // Emits consecutive indices only; a later result waits in `ready` until all earlier ones
        // have gone.
        for (auto it = engine.ready.find(emitted); it != engine.ready.end();
             it = engine.ready.find(emitted)) {
            FetchResult result = std::move(it->second);
            engine.ready.erase(it);
            ++emitted;
            // Returning false from `done` stops the run and drops everything still open or
            // buffered.
            if (!done(std::move(result))) return engine.Clear();
        }
        if (emitted != emittedBefore) continue;  // room for further requests first
        // Every handed-out request has been emitted and `next` has no more, so the run ends
        // normally.
        if (!more && emitted == handedOut) return;
        // Checked once per pass; Pace bounds each pass to about kFetchCallbackMs.
        if (stopped && stopped()) return engine.Clear();
        int running = 0;
        curl_multi_perform(engine.multi, &running);
        engine.Collect();
        // When the next result in order is already there, the pass skips waiting so that it is
        // emitted at once.
        if (engine.ready.count(emitted) == 0) engine.Pace(progress);
    }
}

FetchResult FetchSession::Fetch(const FetchRequest& request, const FetchProgressFn& progress,
                                const FetchStopFn& stopped) {
    bool given = false;
    std::optional<FetchResult> outcome;
    // One job and a `next` that yields the request once make FetchEach a single fetch.
    FetchEach(
        1,
        [&]() -> std::optional<FetchRequest> {
            if (given) return std::nullopt;
            given = true;
            return request;
        },
        [&](FetchResult result) {
            outcome = std::move(result);
            return true;
        },
        progress, stopped);
    // No outcome means the stop flag ended the run before the result was emitted.
    if (outcome) return std::move(*outcome);
    FetchResult result = Failed(FetchFailure::Stopped, "已停止");
    result.finalAddress = request.address;
    return result;
}

FetchResult FetchPage(const FetchRequest& request, const FetchProgressFn& progress,
                      const FetchStopFn& stopped) {
    // A fresh session, so no connections are reused from earlier calls.
    FetchSession session;
    return session.Fetch(request, progress, stopped);
}

}  // namespace proseloom
