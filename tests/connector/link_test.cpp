// The link's client and worker threads against a fake plug-in on the loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "connector/fake_plugin.h"
#include "connector/frame_codec.h"
#include "connector/handshake_words.h"
#include "connector/link_recorders.h"
#include "connector/link_workers.h"
#include "connector/socket_client.h"
#include "support/fast_link_timings.h"

namespace wf {
namespace {

using namespace std::chrono_literals;
using test::FakePlugin;
using test::fast_link_timings;

std::string frame(std::string_view payload) {
    return encode_frame(FrameProtocol{}, payload).value();
}

// Short pauses so the tests run fast; the watchdog and the ping stay out of the way unless a
// test brings them in.

class LinkTest : public ::testing::Test {
protected:
    // Whatever a test wants to change in the events recorder or the queue for the whole run has to
    // be set before this call, because the workers run from here on.
    void start(LinkTimings timings = fast_link_timings()) {
        auto started = start_socket_client(plugin.port(), *state, events, timings, log);
        ASSERT_TRUE(started.ok()) << started.error_text();
        client = std::move(started).value();
        ASSERT_TRUE(plugin.accept().ok());
    }

    // Stops the link and waits until the joiner has joined all four workers.
    void stop_and_join() {
        if (!client) return;
        stop_client(*client);
        client.reset();
        // One line each for the reader, the ping, the consumer and the watchdog. After this wait
        // no worker is left to add anything, so a test can compare the whole event list. A second
        // call, as from TearDown, finds no client and returns at once.
        EXPECT_TRUE(log->list.wait_for("Thread joined successfully.", 4));
    }

    void TearDown() override { stop_and_join(); }

    bool has_event(const std::string& entry) const { return events->list.count(entry) > 0; }

    std::shared_ptr<ConnectionState> state = ConnectionState::create();
    std::shared_ptr<test::RecordingEvents> events = std::make_shared<test::RecordingEvents>();
    std::shared_ptr<test::RecordingLog> log = std::make_shared<test::RecordingLog>();
    FakePlugin plugin;
    std::shared_ptr<SocketClient> client;
};

TEST_F(LinkTest, HandshakeInTimeGivesHostConnectedAndNoTimeout) {
    // The watchdog's moment lies beyond the test, so the handshake is always in time however
    // slowly the machine runs; what the watchdog decides at its moment is tested on its own below.
    LinkTimings timings = fast_link_timings();
    timings.ping_interval = 20ms;
    start(timings);
    ASSERT_TRUE(plugin.send_text(kHandshakeWord).ok());
    ASSERT_TRUE(events->list.wait_for("host-connected {}"));
    EXPECT_TRUE(log->list.wait_for("Plugin Connected"));
    ASSERT_EQ(plugin.next_text().value(), "ping");
    stop_and_join();
    EXPECT_EQ(events->list.items(), std::vector<std::string>{"host-connected {}"});
}

// The watchdog at its moment, run on the test's thread: a zero handshake time makes the moment
// now, so no thread timing decides the outcome.
TEST(LinkWatchdog, AtItsMomentReportsOnlyAMissingHandshakeOfARunningLink) {
    // The two lists are what the watchdog must leave behind; empty ones mean that it ended
    // silently.
    struct Case {
        const char* name;
        bool handshake_seen;
        bool stopped;
        std::vector<std::string> events;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no handshake",
         false,
         false,
         {"host-connected-timeout {}"},
         {"Plugin Connection Timeout"}},
        {"handshake seen", true, false, {}, {}},
        {"link stopped first", false, true, {}, {}},
    };
    for (const Case& c : cases) {
        auto events = std::make_shared<test::RecordingEvents>();
        auto log = std::make_shared<test::RecordingLog>();
        LinkTimings timings = fast_link_timings();
        timings.handshake_timeout = 0ms;
        const LinkWorkerEnv env{events, log, timings, std::make_shared<StopSignal>()};
        // Set before the run: with a zero time-out the stop and the moment are both due at once,
        // and the stop has to win.
        if (c.stopped) env.stop->request_stop();
        run_connection_timeout(env, std::make_shared<std::atomic<bool>>(c.handshake_seen));
        EXPECT_EQ(events->list.items(), c.events) << c.name;
        EXPECT_EQ(log->list.items(), c.lines) << c.name;
    }
}

// The handshake is sent after the time-out event has been seen, so it is late for certain. The
// time-out is a report and not an end: the reader still takes the word, and host-connected
// follows.
TEST_F(LinkTest, MissingHandshakeTimesOutAndTheLinkStaysUp) {
    LinkTimings timings = fast_link_timings();
    timings.handshake_timeout = 20ms;
    start(timings);
    ASSERT_TRUE(events->list.wait_for("host-connected-timeout {}"));
    EXPECT_TRUE(log->list.wait_for("Plugin Connection Timeout"));
    ASSERT_TRUE(plugin.send_text(kHandshakeWord).ok());
    EXPECT_TRUE(events->list.wait_for("host-connected {}"));
}

// The pong and error words leave only a log line, the goodbye word raises host-disconnected, and
// the other texts, the empty one included, are passed on as messages.
TEST_F(LinkTest, RecognisedWordsAndMessages) {
    start();
    for (std::string_view text :
         {kPongWord, kErrorWord, kGoodbyeWord, std::string_view("{\"a\":1}"), std::string_view("")})
        ASSERT_TRUE(plugin.send_text(text).ok());
    // The whole entry has to match, so this waits for the empty text, the last one sent, and not
    // for the JSON before it.
    ASSERT_TRUE(events->list.wait_for("message-received "));
    EXPECT_EQ(events->list.items(),
              (std::vector<std::string>{"host-disconnected {}", "message-received {\"a\":1}",
                                        "message-received "}));
    // Counting without a wait is enough: the reader prints a text before it queues it, and the
    // event of the last text is already out.
    for (const char* line : {"Pong message", "Error sending message", "Plugin Disconnected",
                             "Received message: {\"a\":1}", "Received message: "})
        EXPECT_EQ(log->list.count(line), 1u) << line;
    // The goodbye word does not end the reader.
    EXPECT_EQ(log->list.count("Message handler thread exiting."), 0u);
}

TEST_F(LinkTest, FramesSplitOrSharedAcrossWritesAreAllDelivered) {
    start();
    // 23 bytes in all; the cut at 9 leaves the marker, the length and "thi" in the first part.
    const std::string third = frame("third, split");
    ASSERT_TRUE(plugin.send_bytes(frame("first") + frame("second")).ok());
    ASSERT_TRUE(plugin.send_bytes(third.substr(0, 9)).ok());
    // The rest is sent after this event, which shows that an unfinished frame does not hold back
    // the ones before it.
    ASSERT_TRUE(events->list.wait_for("message-received second"));
    ASSERT_TRUE(plugin.send_bytes(third.substr(9)).ok());
    ASSERT_TRUE(events->list.wait_for("message-received third, split"));
    EXPECT_EQ(events->list.items(),
              (std::vector<std::string>{"message-received first", "message-received second",
                                        "message-received third, split"}));
}

// The false frame would need 65291 bytes, far more than the test sends, so a reader that waited
// for it would deliver nothing and the waits below would run out.
TEST_F(LinkTest, AStrayFrameStartHoldsBackNoLaterFrame) {
    start();
    // A start marker announcing 65,280 bytes that never come.
    ASSERT_TRUE(plugin.send_bytes(std::string("!!L:\xFF\x00", 6)).ok());
    ASSERT_TRUE(plugin.send_text(kHandshakeWord).ok());
    ASSERT_TRUE(events->list.wait_for("host-connected {}"));
    ASSERT_TRUE(plugin.send_text("first").ok());
    ASSERT_TRUE(plugin.send_bytes(frame("second") + frame("third")).ok());
    ASSERT_TRUE(events->list.wait_for("message-received third"));
    EXPECT_EQ(events->list.items(),
              (std::vector<std::string>{"host-connected {}", "message-received first",
                                        "message-received second", "message-received third"}));
}

TEST_F(LinkTest, TheQueueStaysBoundedOnceItsConsumerHasEnded) {
    // Set before start(), since emit() reads it on a worker thread without a lock.
    events->refused = "message-received";
    start();
    ASSERT_TRUE(plugin.send_text("lost").ok());
    ASSERT_TRUE(log->list.wait_for("stderr: Failed to emit message: the page is gone"));
    std::string flood;
    // 100 more than fit, each with its own number, so the check below can tell which end of the
    // queue was kept.
    for (size_t i = 0; i < kMaxQueuedMessages + 100; ++i) flood += frame(std::to_string(i));
    ASSERT_TRUE(plugin.send_bytes(flood).ok());
    // The reader prints each text before it queues it: once "end" is printed, the flood is in.
    ASSERT_TRUE(plugin.send_text("end").ok());
    ASSERT_TRUE(log->list.wait_for("Received message: end"));
    const std::string last = std::to_string(kMaxQueuedMessages + 99);
    // A full queue gives up its oldest texts: if it refused new ones instead, the last number
    // would be missing. "end" may still be on its way in, which pushes out one more old text and
    // changes neither check.
    state->message_queue->with_locked([&](const std::deque<std::string>& texts) {
        EXPECT_EQ(texts.size(), kMaxQueuedMessages);
        EXPECT_NE(std::find(texts.begin(), texts.end(), last), texts.end());
    });
}

TEST_F(LinkTest, ABadFrameIsDroppedWithoutPoisoningTheLink) {
    start();
    std::string bad = frame("bad");
    // Index 9 is the first checksum byte: 4 marker, 2 length and 3 payload bytes come before it.
    bad[6 + 3] ^= 0x01;
    ASSERT_TRUE(plugin.send_bytes(bad + frame("after")).ok());
    ASSERT_TRUE(events->list.wait_for("message-received after"));
    EXPECT_EQ(log->list.count("Error processing message: CRCException"), 1u);
    ASSERT_TRUE(plugin.send_bytes(frame("\xFF") + frame("later")).ok());
    ASSERT_TRUE(events->list.wait_for("message-received later"));
    EXPECT_EQ(
        log->list.count("Error processing message: invalid utf-8 sequence of 1 bytes from index 0"),
        1u);
    // Still one: the bad frame was dropped for good and is not read again together with later
    // bytes.
    EXPECT_EQ(log->list.count("Error processing message: CRCException"), 1u);
}

TEST_F(LinkTest, PeerCloseEndsOnlyTheReader) {
    LinkTimings timings = fast_link_timings();
    timings.ping_interval = 20ms;
    start(timings);
    plugin.close_connection();
    ASSERT_TRUE(events->list.wait_for("host-disconnected {}"));
    EXPECT_TRUE(log->list.wait_for("Connection closed"));
    EXPECT_TRUE(log->list.wait_for("Message handler thread exiting."));
    // The ping thread goes on and reports its failed writes.
    EXPECT_TRUE(log->list.wait_for("Failed to send ping message."));
    // The failing pings must not report the same disconnect a second time.
    EXPECT_EQ(events->list.count("host-disconnected {}"), 1u);
}

// A reset raises the same event as an orderly close; the difference shows in the log. 104 is the
// Linux number of this error.
TEST_F(LinkTest, PeerResetIsReportedWithItsKind) {
    start();
    plugin.reset_connection();
    ASSERT_TRUE(events->list.wait_for("host-disconnected {}"));
    EXPECT_TRUE(
        log->list.wait_for("stderr: Failed to read from socket: Connection reset by peer (os error "
                           "104) (ConnectionReset)"));
}

TEST_F(LinkTest, PingsAtEveryInterval) {
    LinkTimings timings = fast_link_timings();
    timings.ping_interval = 20ms;
    start(timings);
    EXPECT_EQ(plugin.next_text().value(), "ping");
    // The second ping comes although the first was not answered.
    EXPECT_EQ(plugin.next_text().value(), "ping");
    ASSERT_TRUE(plugin.send_text(kPongWord).ok());
    EXPECT_TRUE(log->list.wait_for("Pong message"));
}

TEST_F(LinkTest, AStoppedLinkEmitsNothingMore) {
    // The watchdog is still waiting for its moment: the stop must end its wait (the join below is
    // bounded) without a report.
    start();
    stop_and_join();
    EXPECT_TRUE(plugin.wait_for_end_of_stream());
    EXPECT_EQ(events->list.items(), std::vector<std::string>{});
    for (const char* line :
         {"Socket shutdown successfully on attempt 1.",
          "Message handler thread stopping as stop flag is set.", "Message handler thread exiting.",
          "Ping thread exiting.", "Message consumer thread exiting."})
        EXPECT_EQ(log->list.count(line), 1u) << line;
    // A missing line proves something here because the workers have been joined. A stop from this
    // side must not look like a time-out or like a close by the plug-in.
    EXPECT_EQ(log->list.count("Plugin Connection Timeout"), 0u);
    EXPECT_EQ(log->list.count("Connection closed"), 0u);
}

TEST_F(LinkTest, TextsLeftInTheQueueGoOutWithTheNextLink) {
    // The queue belongs to the state and not to a link, so a text put in while no link exists
    // waits for the next consumer.
    state->message_queue->with_locked([](auto& texts) { texts.push_back("left over"); });
    start();
    EXPECT_TRUE(events->list.wait_for("message-received left over"));
}

TEST_F(LinkTest, SendTextWritesOneFrame) {
    start();
    ASSERT_TRUE(send_text(*client, *state->frame_protocol, "{\"dcc\":\"x\"}").ok());
    EXPECT_EQ(plugin.next_text().value(), "{\"dcc\":\"x\"}");
    const Status too_long = send_text(*client, *state->frame_protocol, std::string(70000, 'x'));
    ASSERT_FALSE(too_long.ok());
    EXPECT_EQ(too_long.error_text(),
              "message of 70000 bytes is longer than the 65535 bytes a frame can carry");
}

TEST_F(LinkTest, AWriteToAPeerThatStopsReadingTimesOut) {
    LinkTimings timings = fast_link_timings();
    timings.send_timeout = 100ms;
    start(timings);
    // Below the frame limit, so it is the write that fails and not the encoding. The test never
    // reads on the plug-in's side: 5000 frames of 60011 bytes, about 300 MB, are far more than
    // socket buffers usually hold, so a write gets stuck until send_timeout ends it.
    const std::string text(60000, 'x');
    Status sent;
    for (int i = 0; i < 5000 && sent.ok(); ++i)
        sent = send_text(*client, *state->frame_protocol, text);
    ASSERT_FALSE(sent.ok());
    EXPECT_EQ(sent.error_text(), "Connection timed out (os error 110)");
}

TEST(StartSocketClient, ARefusedPortStartsNothing) {
    uint16_t port = 0;
    {
        FakePlugin closed;  // take a free port, then let it go
        port = closed.port();
    }
    auto state = ConnectionState::create();
    auto log = std::make_shared<test::RecordingLog>();
    auto started = start_socket_client(port, *state, std::make_shared<test::RecordingEvents>(),
                                       fast_link_timings(), log);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error_text(),
              "Failed to start socket client: Connection refused (os error 111)");
    // The whole log is compared: no worker left a line, in keeping with a link that never started.
    EXPECT_EQ(log->list.items(), std::vector<std::string>{"Failed to connect after 1 retries."});
}

// An exception that leaves a thread function would end the whole process, so it has to be caught
// inside the thread and handed over by join() as an error.
TEST(WorkerThread, ReportsHowTheThreadEnded) {
    auto fine = WorkerThread::start([] {});
    ASSERT_TRUE(fine.ok());
    EXPECT_TRUE(fine->join().ok());
    auto failing = WorkerThread::start([] { throw std::runtime_error("boom"); });
    ASSERT_TRUE(failing.ok());
    const Status ended = failing->join();
    ASSERT_FALSE(ended.ok());
    EXPECT_EQ(ended.error_text(), "the thread failed: boom");
}

}  // namespace
}  // namespace wf
