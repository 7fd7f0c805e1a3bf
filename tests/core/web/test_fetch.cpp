/*
 * Checks the page fetcher. The first tests cover the address helpers PercentEncode, HostOfAddress,
 * PrepareAddress and CharsetOfHeaders. The rest run FetchPage and FetchSession against a
 * LoopbackServer that records every request it receives. Together they cover the headers each
 * transport sends, address clean-up, redirect limits and schemes, limits on size and
 * decompression, the choice of charset, timeouts, stopping through a callback, connection
 * failures, cookies and connection reuse within a session, ordered results from FetchEach, and
 * proxy use taken from the environment.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "core/web/fetch.h"
#include "core/web/fetch_text.h"
#include "loopback_server.h"

namespace proseloom {
namespace {

using testing::LoopbackServer;
using testing::Route;

// One mebibyte, used for the byte limits below.
constexpr std::size_t kMiB = 1024 * 1024;

// Builds a request for the address with the chosen transport and a 5 second timeout, so a hung
// test ends instead of waiting.
FetchRequest RequestFor(const std::string& address,
                        FetchTransport transport = FetchTransport::RequestObject) {
    FetchRequest request;
    request.address = address;
    request.transport = transport;
    request.limits.timeoutMs = 5000;
    return request;
}

// Milliseconds passed on the steady clock, which changes to the wall clock cannot move.
int MsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
}

TEST(PercentEncode, KeepsLettersDigitsAndDotUnderscoreDash) {
    // With both flags false, letters, digits, '.', '_' and '-' stay as they are. Everything else
    // is escaped, space and '~' included.
    EXPECT_EQ(PercentEncode("a b.c_d-e~", false, false), "a%20b.c_d-e%7E");
    // The third flag keeps '=' and '&', so a ready-made query string passes unchanged.
    EXPECT_EQ(PercentEncode("x=1&y=2", false, true), "x=1&y=2");
    EXPECT_EQ(PercentEncode("x=1&y=2", false, false), "x%3D1%26y%3D2");
    // The second flag chooses UTF-8 bytes for non-ASCII text. Without it, the same character comes
    // out as different escaped bytes.
    EXPECT_EQ(PercentEncode("中", true, false), "%E4%B8%AD");
    EXPECT_EQ(PercentEncode("中", false, false), "%D6%D0");
    // An embedded NUL byte is dropped.
    EXPECT_EQ(PercentEncode(std::string("a\0b", 3), true, false), "ab");
}

TEST(HostOfAddress, SchemeAndHost) {
    // The result is the scheme plus the host and any port, without the path. With no scheme it is
    // just the host, and a leading '//' is removed.
    EXPECT_EQ(HostOfAddress("https://a.example.com/b/c"), "https://a.example.com");
    EXPECT_EQ(HostOfAddress("http://a.example.com:8080"), "http://a.example.com:8080");
    EXPECT_EQ(HostOfAddress("a.example.com/x"), "a.example.com");
    EXPECT_EQ(HostOfAddress("//cdn.example.com/x"), "cdn.example.com");
}

TEST(PrepareAddress, SchemeFragmentSpacesAndControls) {
    struct Case {
        const char* given;
        const char* prepared;
    };
    // The expected forms work as follows. A missing scheme becomes http, and the scheme is
    // lower-cased. Outer spaces and the fragment are removed, and space, tab, DEL and non-ASCII
    // characters become escapes. Any scheme other than http or https, an empty host or an empty
    // address gives an empty string.
    const Case cases[] = {
        {"example.com/a?b=1", "http://example.com/a?b=1"},
        {"HTTPS://Example.com/", "https://Example.com/"},
        {"HtTp://h/x", "http://h/x"},
        {"  http://h/a b#part ", "http://h/a%20b"},
        {"http://h/a\tb\x7f"
         "c",
         "http://h/a%09b%7Fc"},
        {"http://h/中", "http://h/%E4%B8%AD"},
        {"http://h:8080/x?u=https://o/", "http://h:8080/x?u=https://o/"},
        {"ftp://h/file", ""},
        {"file:///etc/passwd", ""},
        {"http:///x", ""},
        {"   ", ""},
        {"#only", ""},
    };
    for (const Case& c : cases) {
        // Every transport prepares the address the same way.
        for (FetchTransport t :
             {FetchTransport::RequestObject, FetchTransport::Worker, FetchTransport::XmlRequest}) {
            EXPECT_EQ(PrepareAddress(c.given, t), c.prepared) << c.given;
        }
    }
}

TEST(CharsetOfHeaders, ContentTypeCharset) {
    // Only the charset parameter of the Content-Type header counts, in any case and with or
    // without quotes.
    EXPECT_EQ(CharsetOfHeaders("HTTP/1.1 200 OK\r\nContent-Type: text/html; Charset=UTF-8\r\n"),
              TextEncoding::Utf8);
    EXPECT_EQ(CharsetOfHeaders("content-type: text/html;charset=\"gb2312\"\r\n"),
              TextEncoding::Gbk);
    EXPECT_EQ(CharsetOfHeaders("Content-Type: text/html; charset='utf-8'\r\n"), TextEncoding::Utf8);
    // A charset in another header is ignored, and an unknown charset name gives no encoding.
    EXPECT_EQ(CharsetOfHeaders("Content-Type: text/html\r\nX-Note: charset=utf-8\r\n"),
              std::nullopt);
    EXPECT_EQ(CharsetOfHeaders("Content-Type: text/html; charset=koi8-r\r\n"), std::nullopt);
}

// Each test gets a fresh loopback server of its own.
class FetchTest : public ::testing::Test {
protected:
    LoopbackServer server;
};

TEST_F(FetchTest, SendsTheProfileHeaders) {
    server.Serve("/page", Route{.body = "<html>你好</html>"});
    // The default transport and the Worker transport both return the body as it was sent.
    const FetchResult plain = FetchPage(RequestFor(server.Url("/page")));
    EXPECT_TRUE(plain.Ok()) << plain.status.Message();
    EXPECT_EQ(plain.text, "<html>你好</html>");
    EXPECT_EQ(plain.httpStatus, 200);
    const FetchResult worker = FetchPage(RequestFor(server.Url("/page"), FetchTransport::Worker));
    EXPECT_EQ(worker.text, "<html>你好</html>");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].version, "HTTP/1.1");
    // The first request comes from the default transport. It carries a form Content-Type, the
    // address itself as Referer, and a fixed browser User-Agent.
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("Referer"), server.Url("/page"));
    EXPECT_NE(requests[0].Header("User-Agent").find("Chrome/30.0.1599.101"), std::string::npos);
    // The Worker request sends no Content-Type and no Cookie, but it does send its Accept-Language
    // and Accept list.
    EXPECT_EQ(requests[1].Header("Content-Type"), "");
    EXPECT_EQ(requests[1].Header("Accept-Language"), "zh-cn");
    EXPECT_NE(requests[1].Header("Accept").find("application/msword, */*"), std::string::npos);
    EXPECT_EQ(requests[1].Header("Cookie"), "");
}

TEST_F(FetchTest, SchemeInAnyCaseAndAddressWithoutScheme) {
    server.Serve("/page", Route{.body = "ok"});
    const std::string port = std::to_string(server.Port());
    // Upper-case and mixed-case schemes, a fragment and a missing scheme all reach the same path,
    // through every transport.
    for (const std::string& address :
         {"HTTP://127.0.0.1:" + port + "/page", "Http://127.0.0.1:" + port + "/page#top",
          "127.0.0.1:" + port + "/page"}) {
        for (FetchTransport t :
             {FetchTransport::RequestObject, FetchTransport::Worker, FetchTransport::XmlRequest}) {
            EXPECT_EQ(FetchPage(RequestFor(address, t)).text, "ok") << address;
        }
    }
    // The fragment is never sent. Each of the nine requests, three addresses times three
    // transports, asks for /page.
    for (const auto& request : server.Requests()) EXPECT_EQ(request.target, "/page");
}

TEST_F(FetchTest, UsesTheAddressOwnSchemeAndPort) {
    // An https link in the query must not switch the fetch to TLS on port 443.
    server.Serve("/x", Route{.body = "plain"});
    const std::string address = server.Url("/x?y=1&u=https://other.example/");
    for (FetchTransport t : {FetchTransport::RequestObject, FetchTransport::Worker}) {
        const FetchResult result = FetchPage(RequestFor(address, t));
        EXPECT_EQ(result.text, "plain") << result.status.Message();
    }
    // The query, the link inside it included, reaches the server as written.
    EXPECT_EQ(server.Requests().at(0).target, "/x?y=1&u=https://other.example/");
}

TEST_F(FetchTest, SpacesAndControlsArePercentEncoded) {
    // This raw route would catch a request sent without encoding. Only the encoded route should be
    // hit.
    server.Serve("/a b", Route{.body = "never"});
    server.Serve("/a%20b%09c", Route{.body = "encoded"});
    const FetchResult result = FetchPage(RequestFor(server.Url("/a b\tc")));
    EXPECT_EQ(result.text, "encoded") << result.status.Message();
    EXPECT_EQ(server.Requests().at(0).target, "/a%20b%09c");
}

TEST_F(FetchTest, FollowsRedirectsUpToTheLimit) {
    // Builds a chain from hop0 to hop21 in which each hop redirects to the next one.
    for (int i = 0; i < 21; ++i) {
        server.Redirect("/hop" + std::to_string(i), "/hop" + std::to_string(i + 1));
    }
    server.Serve("/hop21", Route{.body = "end"});
    // Starting from hop1 there are exactly 20 redirects, which is allowed.
    const FetchResult twenty = FetchPage(RequestFor(server.Url("/hop1")));
    EXPECT_EQ(twenty.text, "end");
    EXPECT_EQ(twenty.redirects, 20);
    EXPECT_EQ(twenty.finalAddress, server.Url("/hop21"));
    // Starting from hop0 there are 21, one past the limit, so the fetch fails and returns no text.
    const FetchResult twentyOne = FetchPage(RequestFor(server.Url("/hop0")));
    EXPECT_EQ(twentyOne.failure, FetchFailure::TooManyRedirects);
    EXPECT_EQ(twentyOne.text, "");
}

TEST_F(FetchTest, RedirectLoopEndsAfterTheLimit) {
    // a and b redirect to each other, once by relative path and once by full address with status
    // 301.
    server.Redirect("/a", "/b");
    server.Redirect("/b", server.Url("/a"), 301);
    FetchRequest request = RequestFor(server.Url("/a"));
    const FetchResult result = FetchPage(request);
    EXPECT_EQ(result.failure, FetchFailure::TooManyRedirects);
    EXPECT_FALSE(result.status.Ok());
    // The loop is cut off after at most 21 requests.
    EXPECT_LE(server.RequestCount(), 21u);
}

TEST_F(FetchTest, RedirectsOnlyToHttpAndHttps) {
    // Each scheme in Location other than http or https is refused as BadRedirect instead of being
    // followed.
    for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/x", "dict://127.0.0.1/x",
                               "gopher://127.0.0.1/x"}) {
        server.Redirect("/away", target);
        const FetchResult result = FetchPage(RequestFor(server.Url("/away")));
        EXPECT_EQ(result.failure, FetchFailure::BadRedirect) << target;
        EXPECT_EQ(result.text, "") << target;
    }
}

TEST_F(FetchTest, OtherSchemesAreRefused) {
    // A scheme other than http or https and an empty address both fail as BadAddress.
    const FetchResult result = FetchPage(RequestFor("file:///etc/passwd"));
    EXPECT_EQ(result.failure, FetchFailure::BadAddress);
    EXPECT_EQ(FetchPage(RequestFor("")).failure, FetchFailure::BadAddress);
}

TEST_F(FetchTest, OversizedBodyGivesNothing) {
    // The chunked route sends 640 blocks of 64 KiB, which is 40 MiB, and the sized route sends 32
    // blocks, which is 2 MiB, not chunked. Both go past the 1 MiB limit.
    const std::string block(64 * 1024, 'x');
    server.Serve("/chunked", Route{.body = block, .repeat = 640, .chunked = true});
    server.Serve("/sized", Route{.body = block, .repeat = 32});
    FetchRequest request = RequestFor(server.Url("/chunked"));
    request.limits.maxBytes = kMiB;
    for (const char* path : {"/chunked", "/sized"}) {
        request.address = server.Url(path);
        const FetchResult result = FetchPage(request);
        EXPECT_EQ(result.failure, FetchFailure::TooLarge) << path;
        EXPECT_EQ(result.text, "") << path;
        // The fetch stops reading at the limit, so the bytes it counts never pass 1 MiB, and it
        // returns no partial text.
        EXPECT_LE(result.bodyBytes, kMiB) << path;
    }
    // With a 40 MiB limit the 2 MiB body, 32 x 65536 = 2097152 bytes, arrives whole.
    request.limits.maxBytes = 40 * kMiB;
    request.address = server.Url("/sized");
    EXPECT_EQ(FetchPage(request).text.size(), 32 * block.size());
}

TEST_F(FetchTest, CompressionBombStopsAtTheLimit) {
    // 64 MiB of '<' compressed with gzip, which is small on the wire but huge once expanded.
    const std::string bomb = testing::GzipBytes(std::string(64 * kMiB, '<'));
    server.Serve("/encoded", Route{.headers = {{"Content-Encoding", "gzip"}}, .body = bomb});
    server.Serve("/file", Route{.body = bomb});
    server.Serve("/nested", Route{.body = testing::GzipBytes(bomb)});
    server.Serve("/small", Route{.body = "<p>小</p>", .gzip = true});
    FetchRequest request = RequestFor("");
    request.limits.maxBytes = 2 * kMiB;
    // The limit applies to the expanded bytes in each case: gzip sent as Content-Encoding, gzip
    // sent as a plain body, and gzip compressed twice.
    for (const char* path : {"/encoded", "/file", "/nested"}) {
        request.address = server.Url(path);
        const FetchResult result = FetchPage(request);
        EXPECT_EQ(result.failure, FetchFailure::TooLarge) << path;
        EXPECT_EQ(result.text, "") << path;
    }
    request.address = server.Url("/small");
    // A small page within the limit comes back as its text.
    EXPECT_EQ(FetchPage(request).text, "<p>小</p>");
}

TEST_F(FetchTest, CharsetOfTheFinalResponseOnly) {
    const std::string gbkBytes = Utf8ToGb18030("中文网页，编码是国标。");
    const std::string utf8Text = "中文网页，编码是万国码。";
    const testing::HeaderList utf8Header = {{"Content-Type", "text/html; Charset=UTF-8"}};
    server.Serve("/gbk", Route{.headers = {{"Content-Type", "text/html"}}, .body = gbkBytes});
    // The redirect's own Content-Type says utf-8, but only the final /gbk response counts, and
    // that response names no charset.
    server.Serve("/hop", Route{.status = 302,
                               .headers = {{"Location", "/gbk"},
                                           {"Content-Type", "text/html; charset=utf-8"}}});
    // A header block larger than 2048 bytes still has its charset read.
    server.Serve("/long", Route{.headers = {{"X-Padding", std::string(3000, 'p')},
                                            {"Content-Type", "text/html; CHARSET=utf-8"}},
                                .body = utf8Text});
    server.Serve("/utf8", Route{.headers = utf8Header, .body = utf8Text});
    struct Case {
        const char* path;
        TextEncoding requested;
        std::string expected;
    };
    // Text always comes back as UTF-8. With Auto, /hop and /gbk are read as GB18030 because
    // neither final response declares a charset. An explicit Gbk overrides the header, so the
    // UTF-8 bytes of /utf8 are read as GB18030.
    const Case cases[] = {
        {"/hop", TextEncoding::Auto, Gb18030ToUtf8(gbkBytes)},
        {"/gbk", TextEncoding::Auto, Gb18030ToUtf8(gbkBytes)},
        {"/long", TextEncoding::Auto, utf8Text},
        {"/utf8", TextEncoding::Auto, utf8Text},
        {"/utf8", TextEncoding::Gbk, Gb18030ToUtf8(utf8Text)},
        {"/gbk", TextEncoding::Gbk, Gb18030ToUtf8(gbkBytes)},
    };
    for (const Case& c : cases) {
        FetchRequest request = RequestFor(server.Url(c.path));
        request.encoding = c.requested;
        EXPECT_EQ(FetchPage(request).text, c.expected) << c.path;
    }
}

TEST_F(FetchTest, DripFedBodyTimesOut) {
    // At one byte every 20 ms, the 1000 bytes of /drip would take 20 seconds. /late sends nothing
    // for 3 seconds.
    server.Serve("/drip",
                 Route{.body = std::string(1000, 'd'), .pieceBytes = 1, .pieceDelayMs = 20});
    server.Serve("/late", Route{.body = "late", .delayMs = 3000});
    FetchRequest request = RequestFor(server.Url("/drip"));
    // The 300 ms timeout bounds the whole fetch, not just the silence between pieces, so both
    // fetches end well inside 2.5 seconds.
    request.limits.timeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FetchPage(request).failure, FetchFailure::TimedOut);
    request.address = server.Url("/late");
    EXPECT_EQ(FetchPage(request).failure, FetchFailure::TimedOut);
    EXPECT_LT(MsSince(start), 2500);
}

TEST_F(FetchTest, StopEndsAWaitingFetch) {
    server.Serve("/slow", Route{.body = "slow", .delayMs = 5000});
    FetchRequest request = RequestFor(server.Url("/slow"));
    // The timeout is 10 seconds and the reply comes after 5, so only the stop callback can end
    // this fetch early.
    request.limits.timeoutMs = 10000;
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> calls;
    // The second callback is asked whether to stop and answers yes after 300 ms. The first
    // callback receives progress reports with the elapsed time.
    const FetchResult result = FetchPage(
        request, [&](const FetchProgress& progress) { calls.push_back(progress.elapsedMs); },
        [&] { return MsSince(start) >= 300; });
    EXPECT_EQ(result.failure, FetchFailure::Stopped);
    EXPECT_EQ(result.text, "");
    EXPECT_LT(MsSince(start), 2000);
    // Progress arrives at least twice, and the reports are at least 45 ms apart.
    ASSERT_GE(calls.size(), 2u);
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i] - calls[i - 1], 45);
}

TEST_F(FetchTest, RefusedPortFailsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    // A port with nothing listening is refused at once. The fetch reports a Network failure with a
    // fixed message and takes well under 2 seconds.
    const FetchResult result = FetchPage(
        RequestFor("http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/"));
    EXPECT_EQ(result.failure, FetchFailure::Network);
    EXPECT_NE(result.status.Message().find("无法读取网页"), std::string::npos);
    EXPECT_LT(MsSince(start), 2000);
}

TEST_F(FetchTest, EmptyBodyIsAFailure) {
    // An empty Route replies with status 200 and no body, which still counts as a failure.
    server.Serve("/empty", Route{});
    const FetchResult result = FetchPage(RequestFor(server.Url("/empty")));
    EXPECT_EQ(result.failure, FetchFailure::EmptyBody);
    EXPECT_EQ(result.httpStatus, 200);
}

TEST_F(FetchTest, CookiesLastOneFetch) {
    // The login reply sets a cookie and redirects to /home, which answers 403 when the cookie is
    // missing.
    server.Serve("/login",
                 Route{.status = 302,
                       .headers = {{"Set-Cookie", "session=1; Path=/"}, {"Location", "/home"}}});
    server.Serve("/home", [](const testing::ServedRequest& request) {
        return request.Header("Cookie") == "session=1" ? Route{.body = "welcome"}
                                                       : Route{.status = 403, .body = "who?"};
    });
    FetchSession session;
    // The cookie set during one Fetch is sent on that Fetch's redirect. A second Fetch on the same
    // session starts without it and gets the 403 body as its text.
    EXPECT_EQ(session.Fetch(RequestFor(server.Url("/login"))).text, "welcome");
    EXPECT_EQ(session.Fetch(RequestFor(server.Url("/home"))).text, "who?");
}

TEST_F(FetchTest, SessionReusesItsConnection) {
    server.Serve("/p", Route{.body = "p"});
    FetchSession session;
    // Five fetches in a row all run over a single connection.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(session.Fetch(RequestFor(server.Url("/p"))).text, "p");
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST_F(FetchTest, FetchEachKeepsTheOrderOfTheRequests) {
    server.Serve("/n", [](const testing::ServedRequest& request) {
        // The number after '=' sets both the reply and a delay of 0, 40 or 80 ms, so later
        // requests can finish before earlier ones.
        const int n = std::atoi(request.target.substr(request.target.find('=') + 1).c_str());
        return Route{.body = std::to_string(n), .delayMs = (n % 3) * 40};
    });
    FetchSession session;
    int given = 0;
    std::vector<std::string> texts;
    // FetchEach is called with a first argument of 4. The producer hands out 12 requests and then
    // nullopt, and the consumer returns true each time. The results must arrive in the order the
    // requests were given.
    session.FetchEach(
        4,
        [&]() -> std::optional<FetchRequest> {
            if (given == 12) return std::nullopt;
            return RequestFor(server.Url("/n?i=" + std::to_string(given++)));
        },
        [&](FetchResult result) {
            texts.push_back(result.text);
            return true;
        });
    ASSERT_EQ(texts.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(texts[i], std::to_string(i));
}

TEST_F(FetchTest, ProxyFromTheEnvironmentButNeverForLoopback) {
    LoopbackServer proxy;
    proxy.Serve("http://far.example/page", Route{.body = "through the proxy"});
    server.Serve("/near", Route{.body = "direct"});
    const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxy.Port());
    // http_proxy is set only around the two fetches and removed before any check runs.
    setenv("http_proxy", proxyAddress.c_str(), 1);
    const FetchResult near = FetchPage(RequestFor(server.Url("/near")));
    const FetchResult far = FetchPage(RequestFor("http://far.example/page"));
    unsetenv("http_proxy");
    EXPECT_EQ(near.text, "direct");
    EXPECT_EQ(far.text, "through the proxy");
    // Only the far host went through the proxy, which saw the full address as the request target.
    // The loopback server was reached directly.
    ASSERT_EQ(proxy.RequestCount(), 1u);
    EXPECT_EQ(proxy.Requests()[0].target, "http://far.example/page");
}

}  // namespace
}  // namespace proseloom
