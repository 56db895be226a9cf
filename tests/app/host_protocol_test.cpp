// wrenfold-host reads a call as the window does, and counts every open call until its answer,
// a dropped call's included.
#include <gtest/gtest.h>

#include <vector>

#include "host_protocol.h"
#include "shell/page_call.h"

namespace {

using namespace wf;

// Runs each text through the host's reader and the page's reader and compares the results. The
// page's reader is the reference, so the table needs no expected values, and a change to only one
// reader shows up here.
TEST(HostProtocol, ReadsACallAsTheWindowDoes) {
    const char* calls[] = {
        R"({"cmd":"get_version"})",
        R"({"cmd":"get_version","args":null})",
        R"({"cmd":"connect","args":{"port":70000}})",
        R"({"cmd":"encrypt","bytes":[0,255]})",
        R"({"cmd":"encrypt","bytes":[1,300]})",
        R"({"cmd":"encrypt","bytes":"abc"})",
    };
    for (const char* text : calls) {
        Json line = Json::parse(text);
        // Only the host's line carries an id; adding it to the parsed copy keeps the rest of the
        // call the same for both readers.
        line["id"] = 5;
        const host::ParsedLine parsed = host::parse_request_line(to_compact_text(line));
        const std::optional<PageMessage> page = parse_page_message(text);
        ASSERT_TRUE(page) << text;
        // A call refused by the page must be refused by the host with the same text, plus the id
        // so that the sender can match it. No call is left to compare after that.
        if (page->refusal) {
            EXPECT_FALSE(parsed.request) << text;
            EXPECT_EQ(parsed.error_line,
                      (OrderedJson{{"id", 5}, {"ok", false}, {"error", *page->refusal}}))
                << text;
            continue;
        }
        ASSERT_TRUE(parsed.request) << text;
        EXPECT_EQ(parsed.request->id, Json(5));
        EXPECT_EQ(parsed.request->call.name, page->call.name) << text;
        const ArgsPayload& host_args = parsed.request->call.args;
        // index() tells which kind of payload is held. It has to match first, since std::get
        // throws when asked for the other kind.
        ASSERT_EQ(host_args.index(), page->call.args.index()) << text;
        if (const auto* bytes = std::get_if<RawBytesPayload>(&host_args)) {
            EXPECT_EQ(bytes->bytes, std::get<RawBytesPayload>(page->call.args).bytes) << text;
        } else {
            EXPECT_EQ(std::get<Json>(host_args), std::get<Json>(page->call.args)) << text;
        }
    }
}

TEST(HostProtocol, RefusesALineNestedTooDeep) {
    // A million brackets are opened and closed again, so the line is well-formed and its depth is
    // the only reason to refuse it.
    const std::string deep(1'000'000, '[');
    const host::ParsedLine parsed = host::parse_request_line(
        R"({"id":1,"cmd":"emit","args":)" + deep + std::string(deep.size(), ']') + "}");
    EXPECT_FALSE(parsed.request);
    // The answer has a null id although the line itself says 1.
    EXPECT_EQ(parsed.error_line,
              (OrderedJson{{"id", nullptr}, {"ok", false}, {"error", too_deep_text()}}));
}

TEST(HostProtocol, EveryOpenCallIsAnsweredOnceAndUncounted) {
    std::vector<std::string> lines;
    int wakes = 0;
    host::OpenCalls open([&](const OrderedJson& line) { lines.push_back(to_compact_text(line)); },
                         [&] { ++wakes; });
    {
        // One call is answered by hand. The other is dropped when the inner scope ends, and its
        // Responder then has to send the error answer itself.
        Responder answered = open.open(1);
        Responder dropped = open.open("two");
        EXPECT_EQ(open.count(), 2);
        answered.resolve(Json("1.5.1"));
        // A second answer to the same call is ignored: it sends no line, and the count goes from 2
        // to 1, not to 0.
        answered.reject("late");
        EXPECT_EQ(open.count(), 1);
    }
    EXPECT_EQ(open.count(), 0);
    // One wake comes from the resolve and one from the dropped call; the late reject adds none.
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            R"({"id":1,"ok":true,"value":"1.5.1"})",
            R"({"id":"two","ok":false,"error":"internal error: the call ended without an answer"})"}));
}

}  // namespace
