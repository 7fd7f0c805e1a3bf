#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace proseloom::testing {
namespace {

using Handler = std::function<Route(const ServedRequest&)>;

// Goes through unsigned char because std::tolower is undefined for negative char values such as
// UTF-8 bytes.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Binding port 0 lets the system choose a free port, read back through getsockname into `port`; on
// bind or listen failure the socket is closed before throwing.
int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 128) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen");
    }
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    port = ntohs(addr.sin_port);
    return fd;
}

// Splits the request line on its first two spaces, e.g. "GET /a?x=1 HTTP/1.1" gives method GET,
// target /a?x=1, version HTTP/1.1; header lines without a colon are skipped and repeated headers
// are kept in order.
ServedRequest ParseHead(const std::string& head) {
    ServedRequest request;
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const std::size_t s1 = first.find(' ');
    const std::size_t s2 = first.find(' ', s1 + 1);
    request.method = first.substr(0, s1);
    request.target = first.substr(s1 + 1, s2 - s1 - 1);
    // With a single space, s2 is npos, so the target runs to the end of the line and the version
    // stays empty.
    request.version = s2 == std::string::npos ? "" : first.substr(s2 + 1);
    std::size_t pos = lineEnd + 2;
    while (pos < head.size()) {
        const std::size_t end = head.find("\r\n", pos);
        const std::string line = head.substr(pos, end - pos);
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            request.headers.emplace_back(line.substr(0, colon), line.substr(v));
        }
        if (end == std::string::npos) break;
        pos = end + 2;
    }
    return request;
}

}  // namespace

// Returns the first match in arrival order; an absent header and an empty value both give an empty
// string.
std::string ServedRequest::Header(const std::string& name) const {
    const std::string wanted = Lower(name);
    for (const auto& [key, value] : headers) {
        if (Lower(key) == wanted) return value;
    }
    return {};
}

struct LoopbackServer::State {
    int listenFd = -1;
    int port = 0;
    // Read without the mutex by every loop, so a stop is seen within one poll or sleep step.
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, Handler> routes;
    std::vector<ServedRequest> requests;
    // Counts every accepted connection and never goes down, unlike `open`, which Reap shrinks.
    std::size_t connections = 0;
    struct Connection {
        std::thread thread;
        int fd = -1;
        // Shared by the thread and its list entry so Reap can tell which threads have ended
        // without blocking on join.
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::list<Connection> open;
    std::thread acceptor;

    void AcceptLoop();
    void Reap();
    void ServeConnection(int fd);
    bool ReadHead(int fd, std::string& buffer, std::string& head);
    bool Answer(int fd, const Route& route);
    bool SendAll(int fd, std::string_view bytes);
    bool Pause(int ms);
    Route RouteFor(const ServedRequest& request);
};

void LoopbackServer::State::AcceptLoop() {
    while (!stopping) {
        pollfd p{listenFd, POLLIN, 0};
        // The 20 ms timeout makes the loop recheck `stopping` about that often; timeouts and poll
        // errors just retry.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Sends wake up now and then, so a client that stopped reading cannot hold the stop.
        const timeval wait{0, 50000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        const int yes = 1;  // a head and a body sent apart must not wait for a delayed ack
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // Taken before touching `open`, which the destructor joins under the same mutex.
        std::lock_guard lock(mutex);
        Reap();
        ++connections;
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // The thread sets `finished` only after ServeConnection has closed its socket, so Reap's
        // join returns at once.
        open.push_back(Connection{std::thread([this, fd, finished] {
                                      ServeConnection(fd);
                                      *finished = true;
                                  }),
                                  fd, finished});
    }
}

// Joins connection threads that ended (called with the mutex held).
void LoopbackServer::State::Reap() {
    for (auto it = open.begin(); it != open.end();) {
        if (*it->finished) {
            it->thread.join();
            it = open.erase(it);
        } else {
            ++it;
        }
    }
}

// Sleeps in steps of at most 5 ms, e.g. Pause(12) sleeps three 5 ms steps; false means the server
// is stopping and the response should be abandoned.
bool LoopbackServer::State::Pause(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
    }
    return !stopping;
}

// Loops over partial sends, dropping what went out; the 50 ms send timeout set on accept turns a
// stalled peer into EAGAIN so `stopping` is checked again, and MSG_NOSIGNAL turns a closed peer
// into an error instead of SIGPIPE.
bool LoopbackServer::State::SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (stopping) return false;
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;  // send time-out
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// `buffer` keeps bytes past the head between calls, so a second pipelined request is found on the
// next call; `head` includes the blank line. False on stop, peer close or receive error.
bool LoopbackServer::State::ReadHead(int fd, std::string& buffer, std::string& head) {
    while (true) {
        const std::size_t end = buffer.find("\r\n\r\n");
        if (end != std::string::npos) {
            head = buffer.substr(0, end + 4);
            buffer.erase(0, end + 4);
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 20);
        if (stopping) return false;
        if (ready <= 0) continue;
        char chunk[8192];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
}

Route LoopbackServer::State::RouteFor(const ServedRequest& request) {
    // The query is cut off before lookup, so "/a?x=1" uses the route for "/a".
    const std::string path = request.target.substr(0, request.target.find('?'));
    Handler handler;
    {
        std::lock_guard lock(mutex);
        // Recorded before the lookup, so requests to unknown paths count too.
        requests.push_back(request);
        const auto it = routes.find(path);
        if (it != routes.end()) handler = it->second;
    }
    // The handler is copied out and called after the lock is released, so it may call Serve or
    // Requests without locking the non-recursive mutex twice.
    if (!handler) return Route{.status = 404, .body = "not found"};
    return handler(request);
}

bool LoopbackServer::State::Answer(int fd, const Route& route) {
    // Order is delay, then raw bytes if any, else the built status line, headers and body.
    if (route.delayMs > 0 && !Pause(route.delayMs)) return false;
    if (!route.raw.empty()) return SendAll(fd, route.raw);
    const std::string body = route.gzip ? GzipBytes(route.body) : route.body;
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " Scripted\r\n";
    for (const auto& [name, value] : route.headers) head += name + ": " + value + "\r\n";
    if (route.gzip) head += "Content-Encoding: gzip\r\n";
    if (route.chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    } else {
        // Covers every repeat, e.g. a 10-byte body with repeat 3 declares 30.
        head += "Content-Length: " + std::to_string(body.size() * route.repeat) + "\r\n";
    }
    if (route.closeAfter) head += "Connection: close\r\n";
    if (!SendAll(fd, head + "\r\n")) return false;
    const std::size_t piece =
        route.pieceBytes > 0 ? route.pieceBytes : std::max<std::size_t>(body.size(), 1);
    for (std::size_t n = 0; n < route.repeat; ++n) {
        // E.g. a 10-byte body with piece 4 is sent as 4, 4 and 2 bytes, each chunked piece framed
        // separately.
        for (std::size_t at = 0; at < body.size(); at += piece) {
            if (route.pieceDelayMs > 0 && !Pause(route.pieceDelayMs)) return false;
            const std::string_view part = std::string_view(body).substr(at, piece);
            if (route.chunked) {
                char size[32];
                // The chunk size is hexadecimal, e.g. 26 bytes gives "1a\r\n".
                std::snprintf(size, sizeof size, "%zx\r\n", part.size());
                if (!SendAll(fd, size) || !SendAll(fd, part) || !SendAll(fd, "\r\n")) return false;
            } else if (!SendAll(fd, part)) {
                return false;
            }
        }
    }
    // A zero-length chunk ends a chunked body.
    return !route.chunked || SendAll(fd, "0\r\n\r\n");
}

void LoopbackServer::State::ServeConnection(int fd) {
    std::string buffer;
    std::string head;
    while (!stopping && ReadHead(fd, buffer, head)) {
        const ServedRequest request = ParseHead(head);
        const Route route = RouteFor(request);
        // Raw responses always close the connection, since their framing is the script's own.
        const bool close = route.closeAfter || !route.raw.empty() ||
                           Lower(request.Header("Connection")) == "close";
        if (!Answer(fd, route) || close) break;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

LoopbackServer::LoopbackServer() : m_state(std::make_unique<State>()) {
    // The port is set before the acceptor starts, so Port and Url are valid as soon as
    // construction returns.
    m_state->listenFd = ListenOnLoopback(m_state->port);
    m_state->acceptor = std::thread([this] { m_state->AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    // The acceptor is joined before the listening socket closes, so no connection is added while
    // the remaining ones are joined.
    m_state->stopping = true;
    m_state->acceptor.join();
    ::close(m_state->listenFd);
    std::lock_guard lock(m_state->mutex);
    for (auto& connection : m_state->open) connection.thread.join();
}

int LoopbackServer::Port() const { return m_state->port; }

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_state->port) + path;
}

// The route is copied into a handler that returns the same Route for each request.
void LoopbackServer::Serve(const std::string& path, Route route) {
    Serve(path, [route](const ServedRequest&) { return route; });
}

void LoopbackServer::Serve(const std::string& path,
                           std::function<Route(const ServedRequest&)> handler) {
    std::lock_guard lock(m_state->mutex);
    // Serving a path again replaces its earlier handler.
    m_state->routes[path] = std::move(handler);
}

void LoopbackServer::Redirect(const std::string& path, const std::string& location, int status) {
    Serve(path, Route{.status = status, .headers = {{"Location", location}}});
}

std::vector<ServedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

std::size_t LoopbackServer::RequestCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->requests.size();
}

std::size_t LoopbackServer::ConnectionCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->connections;
}

// The port was free when bound, but another process may take it after the close.
int UnusedLoopbackPort() {
    int port = 0;
    ::close(ListenOnLoopback(port));
    return port;
}

std::string GzipBytes(const std::string& bytes) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, bytes.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace proseloom::testing
