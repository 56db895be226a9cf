// wrenfold-host end to end: the protocol, bad lines, and the exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/host_process.h"

namespace {

using wf::Json;
using wf::test::HostProcess;

TEST(HostProcess, AnswersGetVersionExactly) {
    HostProcess host(WF_HOST_PATH);
    host.send_line(R"({"id":1,"cmd":"get_version","args":{}})");
    auto line = host.read_line();
    ASSERT_TRUE(line);
    // Comparing the whole text also catches an extra member in the answer.
    EXPECT_EQ(wf::to_compact_text(*line), R"({"id":1,"ok":true,"value":"1.5.1"})");
    EXPECT_EQ(host.finish(), 0);
}

// Sends four bad lines and then a good one. Each must get its own answer, in the order sent, and
// the last shows that the host still works after the bad ones.
TEST(HostProcess, BadLinesAreAnsweredAndTheHostGoesOn) {
    HostProcess host(WF_HOST_PATH);
    host.send_line("not json");
    host.send_line(R"({"cmd":"get_version"})");
    host.send_line(R"({"id":7})");
    host.send_line(R"({"id":8,"cmd":"Get_Version"})");
    host.send_line(R"({"id":9,"cmd":"get_version"})");
    std::vector<Json> lines;
    for (int i = 0; i < 5; ++i) {
        auto line = host.read_line();
        // The test stops at a missing answer, because the next line dereferences it and the checks
        // below go by position.
        ASSERT_TRUE(line) << i;
        lines.push_back(*line);
    }
    EXPECT_FALSE(lines[0]["ok"].get<bool>());
    // Text that is not JSON has no id to repeat, so the answer carries null. The third line lacks
    // only its command, so its id 7 does come back.
    EXPECT_TRUE(lines[0]["id"].is_null());
    EXPECT_FALSE(lines[1]["ok"].get<bool>());
    EXPECT_EQ(lines[2]["id"], 7);
    EXPECT_FALSE(lines[2]["ok"].get<bool>());
    // Command names are case-sensitive: "Get_Version" is unknown although "get_version" exists.
    EXPECT_EQ(lines[3],
              (Json{{"id", 8}, {"ok", false}, {"error", "Command Get_Version not found"}}));
    EXPECT_EQ(lines[4], (Json{{"id", 9}, {"ok", true}, {"value", "1.5.1"}}));
    EXPECT_EQ(host.finish(), 0);
}

// The host reads a call as the window does: a null "args" is {}, bytes must all be 0 to 255.
TEST(HostProcess, ReadsCallsAsTheWindowDoes) {
    HostProcess host(WF_HOST_PATH);
    host.send_line(R"({"id":1,"cmd":"get_version","args":null})");
    host.send_line(R"({"id":2,"cmd":"encrypt","bytes":[1,300]})");
    host.send_line(R"({"id":3,"cmd":"encrypt","bytes":[1,2]})");
    std::vector<Json> lines;
    for (int i = 0; i < 3; ++i) {
        auto line = host.read_line();
        ASSERT_TRUE(line) << i;
        lines.push_back(*line);
    }
    // Sorting by id lets the checks go by position without relying on the order in which the
    // answers arrive.
    std::sort(lines.begin(), lines.end(),
              [](const Json& a, const Json& b) { return a["id"] < b["id"]; });
    EXPECT_EQ(lines[0], (Json{{"id", 1}, {"ok", true}, {"value", "1.5.1"}}));
    // 300 does not fit in a byte, so the call is refused while its bytes are read and the error
    // names the value.
    EXPECT_EQ(
        lines[1],
        (Json{{"id", 2}, {"ok", false}, {"error", "invalid value: integer `300`, expected u8"}}));
    // These bytes are in range, so this refusal has another cause: encrypt wants a named `data`
    // argument and got a raw payload.
    EXPECT_EQ(lines[2], (Json{{"id", 3},
                              {"ok", false},
                              {"error",
                               "invalid args `data` for command `encrypt`: command encrypt "
                               "expected a value for key data but the IPC call used a "
                               "bytes payload"}}));
    EXPECT_EQ(host.finish(), 0);
}

TEST(HostProcess, QuitEndsAtOnceWithZeroAndNoAnswer) {
    HostProcess host(WF_HOST_PATH);
    host.call(1, "get_version");
    // Waiting for this answer shows that the host was up and serving, so the silence after the
    // second call comes from the quit.
    ASSERT_TRUE(host.answer(1));
    host.call(2, "quit_wrenfold");
    // No answer arrives: the process is gone.
    EXPECT_FALSE(host.read_line(std::chrono::seconds(5)));
    // The exit code tells a quit from a crash, which would leave the call unanswered too.
    EXPECT_EQ(host.finish(), 0);
}

// The two error texts show how far a call got: one stops at the permission check, the other passes
// it and finds no plug-in. The ids here are texts, which the host takes as well as numbers.
TEST(HostProcess, PluginCallsPassThePermissionSet) {
    HostProcess host(WF_HOST_PATH);
    // Not granted: refused before any plug-in runs.
    host.call("p", "plugin:nothing|here");
    auto refused = host.answer("p");
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["error"], "Command plugin:nothing|here not allowed by ACL");
    // Granted, but no plug-in of this build carries it: answered as every unsupported command.
    host.call("q", "plugin:menu|new");
    auto missing = host.answer("q");
    ASSERT_TRUE(missing);
    EXPECT_EQ((*missing)["error"], "plugin:menu|new is not supported on this platform");
    EXPECT_EQ(host.finish(), 0);
}

}  // namespace
