/*
 * Runs get_application_updates against a loopback server and checks the returned Status, the
 * emitted events and the request sent. The fixture connects the parts: respond_with sets the raw
 * answer, fetch makes the call, and a listener on the event hub stores payloads until
 * take_payloads collects them. A success emits one event with the parsed document, while the
 * failures tested return a text naming the step that failed.
 */
#include "notices/application_updates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "support/loopback_http_server.h"

namespace wf {
namespace {

using std::chrono::system_clock;
using test::http_head;
using test::http_response;
using test::LoopbackHttpServer;
using test::RecordedRequest;
using test::ResponseWriter;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The server answers with whatever the current case wrote; every event is recorded.
class NoticesFetchTest : public ::testing::Test {
protected:
    NoticesFetchTest()
        : server_([this](const RecordedRequest& request, ResponseWriter& out) {
              // A base of /moved gives a target that begins with it. The redirect leads to
              // /notifications on the same server, which then gets the prepared answer.
              if (request.target.starts_with("/moved")) {
                  out.write(http_response(302, "Found", {{"Location", "/notifications?_=1"}}, ""));
                  return;
              }
              // The answer is copied under the lock and written after its release, so a slow write
              // or a hold cannot block respond_with or the listener.
              std::string response;
              {
                  std::scoped_lock lock(mutex_);
                  response = response_;
              }
              out.write(response);
              // Keeps the connection open after the prepared bytes, so the client runs into its
              // time limit instead of seeing a close.
              if (hold_after_writing_) out.hold();
          }) {
        events_.listen(std::string(kApplicationUpdateEvent.name()), [this](const Json& payload) {
            std::scoped_lock lock(mutex_);
            payloads_.push_back(payload);
        });
    }

    void respond_with(std::string raw) {
        std::scoped_lock lock(mutex_);
        response_ = std::move(raw);
    }
    std::vector<Json> take_payloads() {
        std::scoped_lock lock(mutex_);
        // Returns the payloads and leaves the list empty, so the next case in a loop starts from
        // nothing.
        return std::exchange(payloads_, {});
    }
    Status fetch(std::string_view base, NoticesFetchOptions options = {}) {
        // Replaces any limit the caller put into options; a test changes time_limit_ instead.
        options.time_limit = time_limit_;
        return get_application_updates(events_, base, options);
    }
    Status fetch() { return fetch(server_.url()); }

    std::mutex mutex_;
    std::string response_;        // guarded by mutex_
    std::vector<Json> payloads_;  // guarded by mutex_
    std::atomic<bool> hold_after_writing_{false};
    std::chrono::milliseconds time_limit_{15000};
    EventHub events_;
    // Declared last, so it is destroyed first, while the mutex and the answer its handler uses
    // still exist.
    LoopbackHttpServer server_;
};

std::string json_response(std::string_view body, std::string content_type = "application/json") {
    return http_response(200, "OK", {{"Content-Type", content_type}}, body);
}

TEST_F(NoticesFetchTest, EmitsAnyParsedDocumentUnchangedInKind) {
    // The document need not be an object. A literal null still produces one event with a null
    // payload, and the second case shows that key order does not affect the comparison.
    const std::pair<std::string, Json> cases[] = {
        {R"({"notifications":[]})", Json::parse(R"({"notifications":[]})")},
        {R"( [1,"two",{"b":1,"a":2}] )", Json::parse(R"([1,"two",{"a":2,"b":1}])")},
        {"42", Json(42)},
        {"\"just text\"", Json("just text")},
        {"null", Json(nullptr)},
    };
    for (const auto& [body, expected] : cases) {
        respond_with(json_response(body));
        Status fetched = fetch();
        ASSERT_TRUE(fetched.ok()) << body << ": " << fetched.error_text();
        EXPECT_THAT(take_payloads(), ::testing::ElementsAre(expected)) << body;
    }
}

// Had the charset been obeyed, the two bytes of the accented letter would have become two separate
// characters.
TEST_F(NoticesFetchTest, ParsesSuccessBodiesAsUtf8WhateverTheCharset) {
    respond_with(
        json_response("{\"title\":\"caf\xC3\xA9\"}", "application/json; charset=iso-8859-1"));
    ASSERT_TRUE(fetch().ok());
    EXPECT_THAT(take_payloads(), ::testing::ElementsAre(Json{{"title", "caf\xC3\xA9"}}));
}

TEST_F(NoticesFetchTest, RejectsWithTheTextOfEachFailure) {
    struct Case {
        const char* name;
        std::string response;
        std::string error;  // the whole text, or its start when it ends with "..."
    };
    // In "{} {}" the second document starts at column 4. In the cut-short case, 17 of 50 bytes
    // arrive, which leaves 33. An error body that cannot be read still reports its status, with
    // nothing after the colon.
    const Case cases[] = {
        {"html page", json_response("<!doctype html><p>hi</p>", "text/html"),
         "Failed to parse JSON: error decoding response body: expected value at line 1 column 1"},
        {"two documents", json_response("{} {}"),
         "Failed to parse JSON: error decoding response body: trailing characters at line 1 column "
         "4"},
        {"empty success body", json_response(""),
         "Failed to parse JSON: error decoding response body: EOF while parsing a value..."},
        {"cut-short success body",
         http_head(200, "OK", {{"Content-Length", "50"}}) + "{\"notifications\":",
         "Failed to parse JSON: transfer closed with 33 bytes remaining to read"},
        {"404 with a body",
         http_response(404, "Not Found", {{"Content-Type", "text/plain"}}, "missing"),
         "HTTP request failed with status 404 Not Found: missing"},
        {"503 with an empty body", http_response(503, "Service Unavailable", {}, ""),
         "HTTP request failed with status 503 Service Unavailable: "},
        {"code without a reason phrase", http_response(599, "Whatever", {}, "odd"),
         "HTTP request failed with status 599 <unknown status code>: odd"},
        {"error body in its own charset",
         http_response(500, "Internal Server Error",
                       {{"Content-Type", "text/plain; charset=ISO-8859-1"}}, "caf\xE9"),
         "HTTP request failed with status 500 Internal Server Error: caf\xC3\xA9"},
        {"byte-order mark beats the charset",
         http_response(502, "Bad Gateway", {{"Content-Type", "text/plain; charset=ISO-8859-1"}},
                       "\xEF\xBB\xBF"
                       "caf\xC3\xA9"),
         "HTTP request failed with status 502 Bad Gateway: caf\xC3\xA9"},
        {"unreadable error body is empty", http_head(404, "Not Found", {{"Content-Length", "50"}}),
         "HTTP request failed with status 404 Not Found: "},
    };
    for (const Case& c : cases) {
        respond_with(c.response);
        Status fetched = fetch();
        ASSERT_FALSE(fetched.ok()) << c.name;
        // The three dots are a marker in the table, not expected text, so they are cut off before
        // the comparison.
        if (std::string_view(c.error).ends_with("..."))
            EXPECT_THAT(fetched.error_text(), StartsWith(c.error.substr(0, c.error.size() - 3)))
                << c.name;
        else
            EXPECT_EQ(fetched.error_text(), c.error) << c.name;
        // A failed fetch must not emit an event.
        EXPECT_TRUE(take_payloads().empty()) << c.name;
    }
}

TEST_F(NoticesFetchTest, SendsTheCacheHeadersInOrderAndTheWholeSecondsOfTheClock) {
    respond_with(json_response("{}"));
    NoticesFetchOptions options;
    options.clock = [] {
        // 999 ms past a whole second: the expected 1700000000 shows that the time is cut down, not
        // rounded up.
        return system_clock::time_point(std::chrono::milliseconds(1700000000999));
    };
    // The base ends in a slash here, yet the target must not start with two.
    ASSERT_TRUE(fetch(server_.url() + "/", options).ok());

    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/notifications?_=1700000000");
    std::vector<std::string> headers;
    // Host and Accept do not come from the cache headers under test, so they are left out.
    for (const auto& [name, value] : requests[0].headers)
        if (name != "Host" && name != "Accept") headers.push_back(name + ": " + value);
    EXPECT_THAT(headers,
                ::testing::ElementsAre("Cache-Control: no-cache, no-store, must-revalidate",
                                       "Pragma: no-cache", "Expires: 0"));
}

TEST_F(NoticesFetchTest, FollowsARedirect) {
    respond_with(json_response(R"({"notifications":[1]})"));
    ASSERT_TRUE(fetch(server_.url("/moved")).ok());
    EXPECT_EQ(take_payloads().size(), 1u);
}

TEST_F(NoticesFetchTest, NoResponseWithinTheLimitIsARequestFailure) {
    hold_after_writing_ = true;
    time_limit_ = std::chrono::milliseconds(200);
    // With an empty answer and the hold, the client gets no head at all within 200 ms.
    respond_with("");
    Status silent = fetch();
    ASSERT_FALSE(silent.ok());
    EXPECT_THAT(silent.error_text(), StartsWith("HTTP request failed: "));
    EXPECT_THAT(silent.error_text(), HasSubstr("timed out"));

    // The head arrived but the body did not: the body read is what failed.
    respond_with(http_head(200, "OK", {{"Content-Length", "10"}}) + "{");
    // The head and 1 of 10 body bytes arrive, so the same timeout is now reported with the prefix
    // for a body that could not be parsed.
    Status stalled = fetch();
    ASSERT_FALSE(stalled.ok());
    EXPECT_THAT(stalled.error_text(), StartsWith("Failed to parse JSON: "));
    EXPECT_THAT(stalled.error_text(), HasSubstr("timed out"));
    EXPECT_TRUE(take_payloads().empty());
}

TEST_F(NoticesFetchTest, AnUnreachableSiteIsARequestFailure) {
    // Relies on nothing listening on port 1 of the loopback address.
    Status refused = fetch("http://127.0.0.1:1");
    ASSERT_FALSE(refused.ok());
    EXPECT_THAT(refused.error_text(), StartsWith("HTTP request failed: Failed to connect"));
}

TEST_F(NoticesFetchTest, AClockBefore1970SendsNothing) {
    NoticesFetchOptions options;
    // Half a second before the epoch: cutting this to whole seconds would give 0, so the sign has
    // to be judged on the finer value.
    options.clock = [] { return system_clock::time_point(std::chrono::milliseconds(-500)); };
    EXPECT_EQ(fetch(server_.url(), options).error_text(), "System time is before Unix epoch.");
    EXPECT_TRUE(server_.requests().empty());

    // A default time_point is the epoch itself, the earliest time tested that is accepted, and
    // gives 0.
    options.clock = [] { return system_clock::time_point(); };
    respond_with(json_response("{}"));
    ASSERT_TRUE(fetch(server_.url(), options).ok());
    // Index 0 is this second fetch, because the first one sent no request.
    EXPECT_EQ(server_.requests().at(0).target, "/notifications?_=0");
}

// Refuses each event, to stand for a page that can no longer receive any.
class FailingSink final : public PageEventSink {
public:
    Status deliver(std::string_view, const Json&) override { return make_error("window is gone"); }
};

TEST_F(NoticesFetchTest, AFailedEmitRejects) {
    events_.set_page_sink(std::make_shared<FailingSink>());
    respond_with(json_response("{}"));
    // The download and parsing succeeded, so the whole call fails on delivery alone, with the
    // sink's text after the prefix.
    EXPECT_EQ(fetch().error_text(), "Failed to emit event: window is gone");
}

}  // namespace
}  // namespace wf
