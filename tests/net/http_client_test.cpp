/*
 * Runs HttpClient against loopback servers whose handlers write raw responses, and checks what
 * reaches the caller. get passes the head to one callback and then the body, in pieces, to
 * another, while get_all returns head and body together. A transport failure comes back as an
 * error text in the Result, but an HTTP error status such as 404 still counts as a success. Later
 * tests cover redirects, callbacks that stop a transfer, and a proxy set through the process
 * environment.
 */
#include "net/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "support/loopback_http_server.h"

namespace wf::net {
namespace {

using test::http_chunk;
using test::http_head;
using test::http_response;
using test::LoopbackHttpServer;
using test::RecordedRequest;
using test::ResponseWriter;
using ::testing::HasSubstr;

HttpRequest request_for(const std::string& url) {
    HttpRequest request;
    request.url = url;
    // Long enough for a loopback exchange, yet it bounds a test whose server never finishes. Cases
    // about time limits override it.
    request.total_timeout = std::chrono::seconds(20);
    return request;
}

TEST(HttpClient, SendsHeadersInOrderAndReadsTheWholeResponse) {
    LoopbackHttpServer server([](const RecordedRequest&, ResponseWriter& out) {
        out.write(http_response(404, "Not Found", {{"Content-Type", "text/plain; charset=utf-8"}},
                                "missing"));
    });
    HttpRequest request = request_for(server.url("/a/b?_=12"));
    request.headers = {{"X-First", "1"}, {"X-Second", "two"}, {"X-Third", "0"}};

    HttpClient client;
    Result<Response> response = client.get_all(request);
    // ASSERT rather than EXPECT, because the lines below dereference the Result, which holds a
    // response only on success.
    ASSERT_TRUE(response.ok()) << response.error_text();
    EXPECT_EQ(response->head.status, 404);
    // "missing" is 7 bytes long.
    EXPECT_EQ(response->head.content_length, 7u);
    EXPECT_EQ(response->head.content_type, "text/plain; charset=utf-8");
    EXPECT_EQ(response->body, "missing");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a/b?_=12");
    std::vector<std::string> custom;
    // The HTTP library adds headers of its own, so only the custom ones are compared, in the order
    // they arrived.
    for (const auto& [name, value] : requests[0].headers)
        if (name.starts_with("X-")) custom.push_back(name + "=" + value);
    EXPECT_THAT(custom, ::testing::ElementsAre("X-First=1", "X-Second=two", "X-Third=0"));
}

TEST(HttpClient, StreamsBodiesOfEveryFraming) {
    struct Case {
        const char* name;
        std::function<void(ResponseWriter&)> respond;
        // Empty where the response states no length, so callers can tell an unknown length from a
        // length of 0.
        std::optional<uint64_t> content_length;
        std::string body;
    };
    const Case cases[] = {
        {"chunked",
         [](ResponseWriter& out) {
             out.write(http_head(200, "OK", {{"Transfer-Encoding", "chunked"}}));
             out.write(http_chunk("hello "));
             out.write(http_chunk("world"));
             // A zero-length chunk marks the end of a chunked body; without it the transfer would
             // count as cut short.
             out.write(http_chunk(""));
         },
         std::nullopt, "hello world"},
        {"no length, ends at close",
         [](ResponseWriter& out) {
             // With neither a length nor chunks, only the close of the connection ends the body,
             // so here a close is a normal end and not an error.
             out.write(http_head(200, "OK", {{"Connection", "close"}}));
             out.write("until the end");
         },
         std::nullopt, "until the end"},
        {"empty body",
         [](ResponseWriter& out) { out.write(http_response(503, "Service Unavailable", {}, "")); },
         0u, ""},
    };
    for (const Case& c : cases) {
        // The handler keeps a reference to c, which is an element of the array and so outlives
        // this iteration's server.
        LoopbackHttpServer server(
            [&c](const RecordedRequest&, ResponseWriter& out) { c.respond(out); });
        HttpClient client;
        int heads = 0;
        std::string body;
        Result<ResponseHead> head = client.get(
            request_for(server.url("/")),
            [&](const ResponseHead& received) {
                // Fails if a piece of the body was delivered before the head.
                EXPECT_TRUE(body.empty()) << "head after body";
                ++heads;
                EXPECT_EQ(received.content_length, c.content_length) << c.name;
                return true;
            },
            [&](std::string_view chunk) {
                // The body may arrive in several pieces, and each view is read only during its
                // call, so the bytes are copied out here.
                body.append(chunk);
                return true;
            });
        ASSERT_TRUE(head.ok()) << c.name << ": " << head.error_text();
        EXPECT_EQ(heads, 1) << c.name;
        EXPECT_EQ(body, c.body) << c.name;
    }
}

TEST(HttpClient, ReportsTransportFailures) {
    struct Case {
        const char* name;
        std::function<void(ResponseWriter&)> respond;
        std::function<void(HttpRequest&)> adjust;
        std::string expected;
    };
    const Case cases[] = {
        {"cut short",
         [](ResponseWriter& out) {
             // The text after the head is 10 bytes, so 90 of the promised 100 are still due when
             // the connection closes.
             out.write(http_head(200, "OK", {{"Content-Length", "100"}}) + "only ten b");
         },
         [](HttpRequest&) {}, "transfer closed with 90 bytes remaining to read"},
        {"silent server past the total limit", [](ResponseWriter& out) { out.hold(); },
         [](HttpRequest& request) { request.total_timeout = std::chrono::milliseconds(200); },
         "timed out"},
        {"stalled body under the low-speed guard",
         [](ResponseWriter& out) {
             // Five bytes arrive and then nothing more. The 20-second total limit stays in place,
             // so an error after about one second with "too slow" in it shows that the low-speed
             // guard ended the transfer.
             out.write(http_head(200, "OK", {{"Content-Length", "1000"}}) + "start");
             out.hold();
         },
         [](HttpRequest& request) {
             request.low_speed_bytes = 1;
             request.low_speed_time = std::chrono::seconds(1);
         },
         "too slow"},
        // The guard of the downloads, the snapshot and the updater: it also ends a request that
        // the server took and never answered.
        {"silent server under the low-speed guard", [](ResponseWriter& out) { out.hold(); },
         [](HttpRequest& request) {
             request.low_speed_bytes = 1;
             request.low_speed_time = std::chrono::seconds(1);
         },
         "too slow"},
        {"not HTTP at all", [](ResponseWriter& out) { out.write("garbage\r\n\r\n"); },
         [](HttpRequest&) {}, "HTTP/0.9"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(
            [&c](const RecordedRequest&, ResponseWriter& out) { c.respond(out); });
        HttpRequest request = request_for(server.url("/"));
        // Runs after the defaults are set, so a case can shorten the total limit or add a
        // low-speed guard.
        c.adjust(request);
        HttpClient client;
        Result<Response> response = client.get_all(request);
        ASSERT_FALSE(response.ok()) << c.name;
        // Only a fragment is matched, since the full text can hold details that vary, such as
        // elapsed milliseconds.
        EXPECT_THAT(response.error_text(), HasSubstr(c.expected)) << c.name;
    }
}

TEST(HttpClient, AResponseWhoseBodyFailsStillHasItsHead) {
    LoopbackHttpServer server([](const RecordedRequest&, ResponseWriter& out) {
        // No body byte follows the head, so all 50 announced bytes are reported as remaining.
        out.write(http_head(404, "Not Found", {{"Content-Length", "50"}}));
    });
    HttpClient client;
    std::optional<ResponseHead> head;
    Result<ResponseHead> result = client.get(
        request_for(server.url("/")),
        [&](const ResponseHead& received) {
            // The head has to be kept here: when the body fails, the Result carries an error
            // instead of a head.
            head = received;
            return true;
        },
        [](std::string_view) { return true; });
    ASSERT_FALSE(result.ok());
    EXPECT_THAT(result.error_text(), HasSubstr("50 bytes remaining"));
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->status, 404);
    EXPECT_EQ(head->content_length, 50u);
}

TEST(HttpClient, RefusesAClosedPortAndOtherProtocols) {
    // A port that was just bound and released has no listener.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel to pick a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Reads back the port the kernel chose, in network byte order, hence the ntohs when the URL is
    // built.
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // The socket never listened, and closing it before the request frees the port, so the
    // connection attempt is refused.
    close(probe);

    HttpClient client;
    Result<Response> refused = client.get_all(
        request_for("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"));
    ASSERT_FALSE(refused.ok());
    EXPECT_THAT(refused.error_text(), HasSubstr("Failed to connect"));

    // These schemes must fail by protocol, before any file is read or server contacted.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        Result<Response> other = client.get_all(request_for(url));
        ASSERT_FALSE(other.ok()) << url;
        EXPECT_THAT(other.error_text(), HasSubstr("not supported")) << url;
    }
}

TEST(HttpClient, FollowsRedirectsOnlyWhenAskedAndOnlyToHttp) {
    LoopbackHttpServer server([](const RecordedRequest& request, ResponseWriter& out) {
        if (request.target == "/moved")
            out.write(http_response(302, "Found", {{"Location", "/final"}}, "redirect body"));
        else if (request.target == "/to-file")
            out.write(http_response(302, "Found", {{"Location", "file:///etc/hostname"}}, ""));
        else
            out.write(http_response(200, "OK", {}, "final body"));
    });
    HttpClient client;
    // max_redirects keeps its default here, and the 302 itself is then the successful result.
    HttpRequest request = request_for(server.url("/moved"));
    Result<Response> unfollowed = client.get_all(request);
    ASSERT_TRUE(unfollowed.ok()) << unfollowed.error_text();
    EXPECT_EQ(unfollowed->head.status, 302);

    // The same request now follows up to five redirects.
    request.max_redirects = 5;
    std::vector<long> heads;
    std::string body;
    Result<ResponseHead> followed = client.get(
        request,
        [&](const ResponseHead& head) {
            heads.push_back(head.status);
            return true;
        },
        [&](std::string_view chunk) {
            body.append(chunk);
            return true;
        });
    ASSERT_TRUE(followed.ok()) << followed.error_text();
    // The head of the intermediate 302 is not passed on, nor is its "redirect body" part of the
    // body below.
    EXPECT_THAT(heads, ::testing::ElementsAre(200));
    EXPECT_EQ(body, "final body");

    // max_redirects is still 5, so the redirect is taken up and fails on the file scheme of its
    // target. A client that checked just the first URL would fail this test.
    request.url = server.url("/to-file");
    Result<Response> to_file = client.get_all(request);
    ASSERT_FALSE(to_file.ok());
    EXPECT_THAT(to_file.error_text(), HasSubstr("not supported"));
}

TEST(HttpClient, ACallbackCanStopTheTransfer) {
    LoopbackHttpServer server([](const RecordedRequest&, ResponseWriter& out) {
        out.write(http_head(200, "OK", {{"Content-Length", "1000000"}}));
        out.write(std::string(1000000, 'x'));
    });
    HttpClient client;
    size_t received = 0;
    Result<ResponseHead> stopped_in_body = client.get(
        request_for(server.url("/")), [](const ResponseHead&) { return true; },
        [&](std::string_view chunk) {
            received += chunk.size();
            // Returning false at the first piece ends the transfer, although the server has
            // announced 1000000 bytes.
            return false;
        });
    ASSERT_FALSE(stopped_in_body.ok());
    // A stop asked for by the caller has its own fixed text, so it can be told from a network
    // failure.
    EXPECT_EQ(stopped_in_body.error_text(), kAbortedByCallerText);
    EXPECT_GT(received, 0u);

    bool body_seen = false;
    // Returning false for the head ends the request before the body callback is called.
    Result<ResponseHead> stopped_at_head = client.get(
        request_for(server.url("/")), [](const ResponseHead&) { return false; },
        [&](std::string_view) {
            body_seen = true;
            return true;
        });
    ASSERT_FALSE(stopped_at_head.ok());
    EXPECT_EQ(stopped_at_head.error_text(), kAbortedByCallerText);
    EXPECT_FALSE(body_seen);

    // An exception from a callback does not escape get: its message becomes the error text. The
    // explicit bool return type is needed because the lambda only throws.
    Result<ResponseHead> thrown = client.get(
        request_for(server.url("/")),
        [](const ResponseHead&) -> bool { throw std::runtime_error("disk full"); },
        [](std::string_view) { return true; });
    ASSERT_FALSE(thrown.ok());
    EXPECT_EQ(thrown.error_text(), "disk full");
}

// Points https requests of this process at a proxy while it lives; no host is exempt.
class HttpsProxyVariable {
public:
    // Saves the four variables that are set before changing any of them. The environment belongs
    // to the whole process, so requests made elsewhere in it during this object's life would be
    // affected too.
    explicit HttpsProxyVariable(const std::string& proxy_url) {
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
        ::unsetenv("HTTPS_PROXY");
        ::setenv("https_proxy", proxy_url.c_str(), 1);
    }
    // Unsets first, so that https_proxy is gone afterwards if it was not set before; the loop then
    // restores the saved values.
    ~HttpsProxyVariable() {
        ::unsetenv("https_proxy");
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    // Name and value of each variable that was set, as copies, because a pointer from getenv may
    // not survive later changes to the environment.
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST(HttpClient, AProxyAnswerToConnectIsNeverTheResponse) {
    struct Case {
        const char* name;
        std::string proxy_answer;
        std::string expected_error;
    };
    // The tunnel's far end closes at once, so an accepted tunnel ends in the TLS handshake.
    const Case cases[] = {
        {"tunnel accepted", "HTTP/1.1 200 Connection established\r\nProxy-Agent: t\r\n\r\n", "SSL"},
        {"tunnel refused", http_response(403, "Forbidden", {}, "no"),
         "CONNECT tunnel failed, response 403"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer proxy(
            [&c](const RecordedRequest&, ResponseWriter& out) { out.write(c.proxy_answer); });
        // Declared after the proxy and before the client, so the variable is set before the
        // request and restored before the proxy stops.
        HttpsProxyVariable variable(proxy.url());
        std::vector<long> statuses;
        HttpClient client;
        Result<ResponseHead> result = client.get(
            request_for("https://127.0.0.1:9/file.zip"),
            [&](const ResponseHead& head) {
                statuses.push_back(head.status);
                return true;
            },
            [](std::string_view) { return true; });
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_THAT(result.error_text(), HasSubstr(c.expected_error)) << c.name;
        // Even the proxy's 200 must not reach the head callback, or a caller could take it for the
        // status of the requested file.
        EXPECT_TRUE(statuses.empty()) << c.name;
        const auto requests = proxy.requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].method, "CONNECT") << c.name;
        EXPECT_EQ(requests[0].target, "127.0.0.1:9") << c.name;
    }
}

}  // namespace
}  // namespace wf::net
