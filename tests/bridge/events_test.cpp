/*
 * Checks the event hub on its own, without an application: which names it accepts, what reaches
 * the page and native listeners, and how a delivery failure gets back to the emitter. Tests attach
 * a recording sink before emitting and keep their own pointer to it, so they can read what
 * arrived. The sink locks itself because the last test emits from several threads at once.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "events/event_hub.h"

namespace {

using namespace wf;

// The lock covers both the flag and the list during delivery. Tests read the list without it,
// which is sound because no emit is running by then.
struct RecordingSink final : PageEventSink {
    Status deliver(std::string_view event, const Json& payload) override {
        std::scoped_lock lock(mutex);
        if (fail) return make_error("the page is gone");
        seen.emplace_back(std::string(event), payload);
        return {};
    }
    std::mutex mutex;
    bool fail = false;
    std::vector<std::pair<std::string, Json>> seen;
};

// Letters outside ASCII count as alphanumeric, so accented and Japanese names pass, while a dot,
// blank, tab, semicolon or emoji does not. The lone byte FF is not valid UTF-8 and is refused too.
TEST(EventNames, Rule) {
    for (const char* name : {"download-progress", "snapshot_ready", "deep-link://new-url", "a1",
                             "événement", "名前", "x:y/z"})
        EXPECT_TRUE(is_valid_event_name(name)) << name;
    for (const char* name :
         {"with space", "dot.ted", "emoji\xF0\x9F\x98\x80", "semi;", "\xFF", "tab\t"})
        EXPECT_FALSE(is_valid_event_name(name)) << name;
}

TEST(EventHub, RefusesBadNamesWithTheRuleText) {
    EventHub hub;
    auto sink = std::make_shared<RecordingSink>();
    hub.set_page_sink(sink);
    // The name is checked before delivery, so the sink stays empty and the emitter gets the rule
    // as its error.
    Status emitted = hub.emit("bad name", Json(nullptr));
    ASSERT_FALSE(emitted.ok());
    EXPECT_EQ(emitted.error_text(),
              "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    EXPECT_TRUE(sink->seen.empty());
}

TEST(EventHub, PayloadKindsReachPageAndNativeListeners) {
    EventHub hub;
    auto sink = std::make_shared<RecordingSink>();
    hub.set_page_sink(sink);
    std::vector<Json> native;
    // Listens for one name, so of the four events below it receives the first alone while the page
    // receives all four.
    const ListenerId id = hub.listen("host-connected", [&](const Json& p) { native.push_back(p); });

    ASSERT_TRUE(hub.emit("host-connected", payload::text("{}")).ok());
    ASSERT_TRUE(hub.emit("open-preferences", payload::unit()).ok());
    ASSERT_TRUE(hub.emit("open-external-url", Json{{"url", "https://x"}}).ok());
    ASSERT_TRUE(hub.emit("application-update", Json::array({1, "two"})).ok());

    ASSERT_EQ(sink->seen.size(), 4u);
    EXPECT_EQ(to_compact_text(sink->seen[0].second), R"("{}")");  // a string, not an object
    EXPECT_TRUE(sink->seen[1].second.is_null());
    EXPECT_EQ(to_compact_text(sink->seen[2].second), R"({"url":"https://x"})");
    EXPECT_EQ(to_compact_text(sink->seen[3].second), R"([1,"two"])");
    ASSERT_EQ(native.size(), 1u);
    // Building Json from a C string makes a JSON string and does not parse it, so this too is the
    // text of two braces.
    EXPECT_EQ(native[0], Json("{}"));

    // After this the same event still succeeds, but the native list keeps its one entry.
    hub.unlisten(id);
    ASSERT_TRUE(hub.emit("host-connected", payload::text("{}")).ok());
    EXPECT_EQ(native.size(), 1u);
}

TEST(EventHub, SinkFailureIsReportedToTheEmitter) {
    EventHub hub;
    auto sink = std::make_shared<RecordingSink>();
    sink->fail = true;
    hub.set_page_sink(sink);
    // emit() passes the sink's error on unchanged, so a caller can tell that the page did not get
    // the event.
    Status emitted = hub.emit("download-complete", payload::text("x"));
    ASSERT_FALSE(emitted.ok());
    EXPECT_EQ(emitted.error_text(), "the page is gone");
}

TEST(EventHub, EmitsFromManyThreads) {
    EventHub hub;
    auto sink = std::make_shared<RecordingSink>();
    hub.set_page_sink(sink);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // A failed ASSERT leaves just this lambda, ending one thread's loop; the count below
            // would then fall short.
            for (int i = 0; i < 200; ++i) ASSERT_TRUE(hub.emit("tick", Json(i)).ok());
        });
    // The threads use hub by reference and fill the sink, so they must end before it is read: 4 *
    // 200 = 800 events, none lost.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(sink->seen.size(), 800u);
}

}  // namespace
