// `connect`, `disconnect` and `send_message` through the command table, with events recorded by
// a page sink of the event hub.
#include <gtest/gtest.h>

#include <memory>

#include "bridge/command_table.h"
#include "connector/connection_state.h"
#include "connector/connector_commands.h"
#include "connector/fake_plugin.h"
#include "connector/handshake_words.h"
#include "connector/link_recorders.h"
#include "support/fast_link_timings.h"
#include "support/no_paths.h"

namespace wf {
namespace {

using test::FakePlugin;

using test::NoPaths;

// Events as the page receives them: "name <payload as JSON>".
class RecordingPage final : public PageEventSink {
public:
    Status deliver(std::string_view event, const Json& payload) override {
        // The payload is written as JSON, so a payload that is the string {} appears in quotes, as
        // in: host-connected "{}".
        list.add(std::string(event) + " " + to_compact_text(payload));
        return {};
    }
    // Waitable because some events, such as host-connected, follow from what the plug-in sends and
    // not from a command the test calls.
    test::WaitableList list;
};

class ConnectorCommandsTest : public ::testing::Test {
protected:
    // Runs after all the members below are initialised, so the hub, page, log and table can be
    // wired together here.
    ConnectorCommandsTest() {
        hub.set_page_sink(page);
        ConnectorOptions options;
        options.timings = test::fast_link_timings();
        options.log = log;
        register_connector_commands(table, options);
    }

    // The body runs before any member is destroyed, so the table, env and hub still work for this
    // last disconnect. It fails when no link is up, and then there is nothing to wait for.
    // Otherwise each link accounts for four join lines, so two connects wait for eight.
    ~ConnectorCommandsTest() override {
        // Leave no link running behind the test.
        if (call("disconnect", Json::object()).ok())
            log->list.wait_for("Thread joined successfully.", 4 * links_);
    }

    // Runs a command by name through the table, as its registered handler. The lookup result is
    // used directly, so the name must be a registered one.
    Result<Json> call(const std::string& name, const Json& args) {
        // A named local, so the payload stays alive until run has returned.
        const ArgsPayload payload = args;
        return table.find(name)->run(CommandArgs(name, payload), env);
    }

    // The ASSERT macros need a void function, and a failure leaves only this helper, not the test
    // that called it.
    void connect_to(FakePlugin& plugin) {
        Result<Json> answer = call("connect", {{"port", plugin.port()}});
        ASSERT_TRUE(answer.ok()) << answer.error_text();
        EXPECT_EQ(*answer, Json("Socket client started successfully."));
        // The system completes a connection from the listen backlog, so connect can succeed before
        // the plug-in accepts it here.
        ASSERT_TRUE(plugin.accept().ok());
        ++links_;
    }

    EventHub hub;
    NoPaths paths;
    BuildSettings settings;
    std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>();
    std::shared_ptr<test::RecordingLog> log = std::make_shared<test::RecordingLog>();
    CommandTable table;
    // Built from hub, paths and settings, so it must stay declared after them.
    CommandEnv env{AppHandle(hub, paths, settings), nullptr};
    // Links opened by connect_to whose join lines the destructor has to expect; a test that has
    // already seen its links end sets this back to 0.
    size_t links_ = 0;
};

// Arguments use camelCase keys, while the message on the wire uses snake_case and leaves forceSend
// out.
const Json kMessageArgs = {{"dcc", "blender"},        {"renderer", "cycles"},
                           {"assetType", "material"}, {"pathToAsset", "/lib/materials/M1"},
                           {"triplanar", true},       {"forceSend", true}};

// The commands' own state, as the program registers them: no link, nothing queued, the frame
// layout the plug-ins speak.
TEST(ConnectorState, StartsWithoutALinkAndWithThePluginsFrames) {
    const ConnectorOptions options;
    ASSERT_TRUE(options.state);
    const ConnectionState& state = *options.state;
    // The client is empty while no link exists; it is read under its lock, like the queue and the
    // frame layout.
    EXPECT_FALSE(state.client->with_locked([](auto& client) { return bool(client); }));
    EXPECT_TRUE(state.message_queue->with_locked([](auto& queue) { return queue.empty(); }));
    state.frame_protocol->with_locked([](const FrameProtocol& frames) {
        EXPECT_EQ(frames.start_marker, "!!L:");
        EXPECT_EQ(frames.end_marker, "E!!");
        EXPECT_EQ(frames.length_offset, 4u);
        EXPECT_EQ(frames.end_marker_len, 3u);
        EXPECT_EQ(frames.length_size, 2u);
        EXPECT_EQ(frames.checksum_size, 2u);
        // Start marker 4, length 2, checksum 2 and end marker 3 add up to 11 bytes around each
        // text.
        EXPECT_EQ(frames.header_len + frames.trailer_len, 11u);
    });
}

TEST_F(ConnectorCommandsTest, WithoutALink) {
    Result<Json> sent = call("send_message", kMessageArgs);
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error_text(), "Socket client is not connected.");
    // A send without a link also tells the page that the connection is closed.
    EXPECT_EQ(page->list.items(), std::vector<std::string>{"connection-closed \"{}\""});

    Result<Json> stopped = call("disconnect", Json::object());
    ASSERT_FALSE(stopped.ok());
    EXPECT_EQ(stopped.error_text(), "Socket client is not running.");
    // Still the one event from the send: a disconnect without a link raises none.
    EXPECT_EQ(page->list.items().size(), 1u);
}

TEST_F(ConnectorCommandsTest, SendMessageWritesTheMessageJsonExactly) {
    FakePlugin plugin;
    connect_to(plugin);
    ASSERT_TRUE(plugin.send_text(kHandshakeWord).ok());
    // Waiting here makes sure the handshake word has been handled before the first message is
    // sent.
    ASSERT_TRUE(page->list.wait_for("host-connected \"{}\""));

    Json with_extras = kMessageArgs;
    with_extras["eventType"] = "import";
    with_extras["tags"] = {"wood", "oak"};
    // An empty tags array is still written as "tags":[], whereas a null eventType is left out like
    // an absent one.
    Json empty_tags = kMessageArgs;
    empty_tags["tags"] = Json::array();
    empty_tags["eventType"] = nullptr;
    // Compared as text, so key order and the lack of spaces count too.
    const std::string base =
        R"({"dcc":"blender","renderer":"cycles","asset_type":"material","path_to_asset":"/lib/materials/M1","triplanar":true)";
    const std::pair<Json, std::string> cases[] = {
        {kMessageArgs, base + "}"},
        {with_extras, base + R"(,"event_type":"import","tags":["wood","oak"]})"},
        {empty_tags, base + R"(,"tags":[]})"},
    };
    for (const auto& [args, expected] : cases) {
        Result<Json> answer = call("send_message", args);
        ASSERT_TRUE(answer.ok()) << answer.error_text();
        EXPECT_EQ(*answer, Json("Message sent successfully."));
        EXPECT_EQ(plugin.next_text().value(), expected);
        // Wrapping the text in Json makes it a JSON string, so its inner quotes are escaped in the
        // recorded event. The count of 1 rules out a repeated event.
        EXPECT_EQ(page->list.count("message-received " + to_compact_text(Json(expected))), 1u)
            << expected;
    }
    EXPECT_EQ(log->list.count("Message sent successfully"), 3u);
}

TEST_F(ConnectorCommandsTest, AMessageThatCannotBeSentIsAnError) {
    FakePlugin plugin;
    connect_to(plugin);
    Json huge = kMessageArgs;
    // The frame's length field has 2 bytes and so reaches at most 65535; a path of 70000
    // characters cannot fit.
    huge["pathToAsset"] = std::string(70000, 'p');
    Result<Json> answer = call("send_message", huge);
    ASSERT_FALSE(answer.ok());
    // rfind with position 0 tests for a prefix, which leaves the reported size open.
    EXPECT_EQ(answer.error_text().rfind("Failed to send message: message of ", 0), 0u)
        << answer.error_text();
    EXPECT_EQ(log->list.count(answer.error_text()), 1u);
    for (const std::string& event : page->list.items())
        EXPECT_NE(event.rfind("message-received", 0), 0u);
}

TEST_F(ConnectorCommandsTest, DisconnectStopsTheLinkAndJoinsItsThreads) {
    FakePlugin plugin;
    connect_to(plugin);
    Result<Json> answer = call("disconnect", Json::object());
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(*answer, Json("Socket client stopped successfully and connection is closed."));
    EXPECT_EQ(page->list.items(), std::vector<std::string>{"connection-closed \"{}\""});
    EXPECT_TRUE(plugin.wait_for_end_of_stream());
    // The four lines are waited for, not counted at once, so the joins may finish after the
    // command has answered.
    EXPECT_TRUE(log->list.wait_for("Thread joined successfully.", 4));
    EXPECT_EQ(call("disconnect", Json::object()).error_text(), "Socket client is not running.");
    // The link is already gone and its joins were seen above, so the destructor has nothing left
    // to expect.
    links_ = 0;
}

TEST_F(ConnectorCommandsTest, ConnectReplacesARunningLink) {
    FakePlugin first;
    FakePlugin second;
    connect_to(first);
    connect_to(second);
    // The first plug-in sees its connection end although no disconnect was called: the second
    // connect closed it.
    EXPECT_TRUE(first.wait_for_end_of_stream());
    const std::vector<std::string> lines = log->list.items();
    auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    // The notice about the running link must come before the old socket's shutdown in the log.
    EXPECT_LT(at("Socket client already running, reinitializing..."),
              at("Socket shutdown successfully on attempt 1."));
    // Whole lines are compared, one for each of the two connects.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Connected to server."), 2);
    // The new link works.
    ASSERT_TRUE(second.send_text(kHandshakeWord).ok());
    EXPECT_TRUE(page->list.wait_for("host-connected \"{}\""));
}

TEST_F(ConnectorCommandsTest, AFailedConnectLeavesNoLink) {
    FakePlugin plugin;
    connect_to(plugin);
    uint16_t refused_port = 0;
    {
        // The listener closes at the end of this block, leaving a port number on which nothing
        // listens, so the connect below is refused.
        FakePlugin closed;
        refused_port = closed.port();
    }
    Result<Json> answer = call("connect", {{"port", refused_port}});
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error_text(),
              "Failed to start socket client: Connection refused (os error 111)");
    // The running link is given up even though its replacement could not be started.
    EXPECT_TRUE(plugin.wait_for_end_of_stream());
    EXPECT_EQ(call("disconnect", Json::object()).error_text(), "Socket client is not running.");
    // These are the joins of the link that connect_to opened.
    EXPECT_TRUE(log->list.wait_for("Thread joined successfully.", 4));
    links_ = 0;
}

}  // namespace
}  // namespace wf
