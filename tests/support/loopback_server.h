#pragma once
// An HTTP/1.1 server on 127.0.0.1 for web tests: scripted routes, every request recorded.
// It listens on a port of the system's choice from construction to destruction, serving each
// connection on a thread of its own (keep-alive honoured).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace proseloom::testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as it arrived.
struct ServedRequest {
    std::string method;
    std::string target;  // path and query, as sent
    std::string version;
    HeaderList headers;
    // The first value of a header (name compared without case), or empty.
    std::string Header(const std::string& name) const;
};

// What a route answers.
struct Route {
    int status = 200;
    HeaderList headers;  // sent as given, after the status line (Content-Length is added)
    std::string body;
    std::size_t repeat = 1;      // the body is sent this many times (large or endless bodies)
    bool gzip = false;           // body gzip-compressed with Content-Encoding: gzip
    bool chunked = false;        // Transfer-Encoding: chunked instead of Content-Length
    int delayMs = 0;             // before the status line
    std::size_t pieceBytes = 0;  // with pieceDelayMs: the body is sent in pieces of this size
    int pieceDelayMs = 0;        // pause before each piece (a drip-fed body)
    bool closeAfter = false;     // close the connection after the response
    std::string raw;             // when set, sent as the whole response, byte for byte
};

class LoopbackServer {
public:
    LoopbackServer();  // listening at once
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;

    // Answers requests whose path (query cut off) is `path`; unknown paths get 404.
    void Serve(const std::string& path, Route route);
    // A route computed per request.
    void Serve(const std::string& path, std::function<Route(const ServedRequest&)> handler);
    // A redirect with Location `location` (absolute or relative).
    void Redirect(const std::string& path, const std::string& location, int status = 302);

    // Requests so far, in arrival order.
    std::vector<ServedRequest> Requests() const;
    std::size_t RequestCount() const;
    // Connections accepted so far.
    std::size_t ConnectionCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int UnusedLoopbackPort();

// Gzip-compresses `bytes` (for bodies that are gzip files).
std::string GzipBytes(const std::string& bytes);

}  // namespace proseloom::testing
