// The connector link on Winsock: a loopback round trip with the fake plug-in (run under wine).
#include <gtest/gtest.h>

#include "connector/fake_plugin.h"
#include "connector/frame_codec.h"
#include "connector/handshake_words.h"
#include "connector/link_recorders.h"
#include "connector/socket_client.h"
#include "support/fast_link_timings.h"

namespace wf {
namespace {

using namespace std::chrono_literals;

// Drives the socket client against a fake plug-in on a loopback port, then against a port with no
// listener. The first test follows one connection from start to stop: the plug-in accepts, sends
// the handshake word, a damaged frame and a good one, and then reads what the client sends. Events
// and log lines land in recorders that the test waits on, so each check relies on the waits before
// it.
TEST(WindowsConnectorLink, LoopbackRoundTrip) {
    test::FakePlugin plugin;
    auto state = ConnectionState::create();
    auto events = std::make_shared<test::RecordingEvents>();
    auto log = std::make_shared<test::RecordingLog>();
    LinkTimings timings = test::fast_link_timings();
    timings.ping_interval = 50ms;

    auto started = start_socket_client(plugin.port(), *state, events, timings, log);
    ASSERT_TRUE(started.ok()) << started.error_text();
    std::shared_ptr<SocketClient> client = std::move(started).value();
    ASSERT_TRUE(plugin.accept().ok());

    // Flipping one bit after encoding leaves a frame whose checksum no longer matches its
    // contents.
    std::string bad = encode_frame(FrameProtocol{}, "bad").value();
    bad[7] ^= 0x01;
    ASSERT_TRUE(
        plugin.send_bytes(encode_frame(FrameProtocol{}, std::string(kHandshakeWord)).value() + bad)
            .ok());
    ASSERT_TRUE(plugin.send_text("{\"from\":\"plugin\"}").ok());
    ASSERT_TRUE(events->list.wait_for("host-connected {}"));
    ASSERT_TRUE(events->list.wait_for("message-received {\"from\":\"plugin\"}"));
    // The good message follows the damaged frame in the stream, so once it has arrived the bad one
    // has been dealt with and the count needs no wait.
    EXPECT_EQ(log->list.count("Error processing message: CRCException"), 1u);

    ASSERT_TRUE(send_text(*client, *state->frame_protocol, "{\"dcc\":\"blender\"}").ok());
    // With a ping every 50 ms, some may be queued ahead of the text, so they are skipped here.
    Result<std::string> received = plugin.next_text();
    while (received.ok() && *received == "ping") received = plugin.next_text();
    ASSERT_TRUE(received.ok()) << received.error_text();
    EXPECT_EQ(*received, "{\"dcc\":\"blender\"}");
    received = plugin.next_text();
    ASSERT_TRUE(received.ok()) << received.error_text();
    EXPECT_EQ(*received, "ping");

    stop_client(*client);
    EXPECT_TRUE(log->list.wait_for("Thread joined successfully.", 4));
    EXPECT_TRUE(plugin.wait_for_end_of_stream());
    // A stop requested by the host itself must not be reported as a lost connection.
    EXPECT_EQ(events->list.count("host-disconnected {}"), 0u);
}

TEST(WindowsConnectorLink, RefusedPort) {
    // The listener is destroyed at the end of the inner block, which leaves a real port number
    // that nothing listens on.
    uint16_t port = 0;
    {
        test::FakePlugin closed;
        port = closed.port();
    }
    auto state = ConnectionState::create();
    auto started = start_socket_client(port, *state, std::make_shared<test::RecordingEvents>(),
                                       LinkTimings{}, std::make_shared<test::RecordingLog>());
    ASSERT_FALSE(started.ok());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this prefix.
    EXPECT_EQ(started.error_text().rfind("Failed to start socket client: ", 0), 0u)
        << started.error_text();
}

}  // namespace
}  // namespace wf
