// How a call enters the bridge: the one reader of a call message (the window's and
// wrenfold-host's), the bridge token, and a plug-in that throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "shell/application.h"
#include "shell/bridge_token.h"
#include "shell/headless/headless_shell.h"
#include "shell/page_call.h"
#include "test_paths.h"

namespace wf {
namespace {

// What a reading gives, in one comparable line.
std::string described(const std::optional<PageMessage>& message) {
    if (!message) return "not a call";
    std::string text = message->call.name;
    // A call carries either raw bytes or JSON, and the branch below relies on there being no third
    // kind: std::get throws if the other alternative is held.
    if (const auto* bytes = std::get_if<RawBytesPayload>(&message->call.args)) {
        text += " bytes";
        for (uint8_t byte : bytes->bytes) text += " " + std::to_string(byte);
    } else {
        text += " args " + to_compact_text(std::get<Json>(message->call.args));
    }
    if (message->token) text += " token " + *message->token;
    if (message->refusal) text += " refused: " + *message->refusal;
    return text;
}

TEST(PageCall, ReadsEveryFormOneWay) {
    // Absent and null arguments both read as {}, and a token that is not a string is dropped
    // without refusing the call. Bytes are stricter: each must be a whole number from 0 to 255,
    // and a "bytes" field that is null is refused even when usable arguments stand beside it. A
    // refused call keeps its name, and only a message without a string "cmd" in an object is no
    // call at all.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"cmd":"get_version"})", "get_version args {}"},
        {R"({"cmd":"get_version","args":null})", "get_version args {}"},
        {R"({"cmd":"connect","args":{"port":1},"token":"t"})",
         R"(connect args {"port":1} token t)"},
        {R"({"cmd":"connect","args":[1],"token":7})", "connect args [1]"},
        {R"({"cmd":"encrypt","bytes":[0,1,255]})", "encrypt bytes 0 1 255"},
        {R"({"cmd":"encrypt","bytes":[]})", "encrypt bytes"},
        {R"({"cmd":"encrypt","bytes":[1,256]})",
         "encrypt args {} refused: invalid value: integer `256`, expected u8"},
        {R"({"cmd":"encrypt","bytes":[-1]})",
         "encrypt args {} refused: invalid value: integer `-1`, expected u8"},
        {R"({"cmd":"encrypt","bytes":[1.5]})",
         "encrypt args {} refused: invalid type: floating point `1.5`, expected u8"},
        {R"({"cmd":"encrypt","bytes":"abc"})",
         R"(encrypt args {} refused: invalid type: string "abc", expected a sequence)"},
        {R"({"cmd":"encrypt","bytes":null,"args":{"a":1}})",
         "encrypt args {} refused: invalid type: null, expected a sequence"},
        {R"({"cmd":1})", "not a call"},
        {R"(["get_version"])", "not a call"},
        {"not json", "not a call"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(described(parse_page_message(text)), expected) << text;
        // Parsing without exceptions marks bad text as discarded. Such text can only be checked
        // through the text reader; the rest must read the same through both entries.
        const Json parsed = Json::parse(text, nullptr, false);
        if (!parsed.is_discarded()) {
            EXPECT_EQ(described(read_page_message(parsed)), expected) << text;
        }
    }
}

// Builds the text directly, without recursion, so that a million levels are no trouble here; a
// depth of 2 gives "[[]]".
std::string nested_arrays(size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(PageCall, RefusesCallsNestedTooDeepWithoutBuildingThem) {
    // The call's object is one level; its arguments add the rest.
    const std::string allowed = nested_arrays(kMaxCallNesting - 1);
    // With kMaxCallNesting - 1 arrays inside the call's object the depth is exactly the limit and
    // passes; one array more is refused. The refusal still has to carry name and token, even where
    // they come after the deep arguments in the text, so the reader has to go on past the part it
    // does not keep.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"cmd":"emit","token":"t","args":)" + allowed + "}",
         "emit args " + allowed + " token t"},
        {R"({"cmd":"emit","token":"t","args":)" + nested_arrays(kMaxCallNesting) + "}",
         "emit args {} token t refused: " + too_deep_text()},
        // Deep enough to exhaust the stack of anything that recurses per level.
        {R"({"args":)" + nested_arrays(1'000'000) + R"(,"token":"t","cmd":"emit"})",
         "emit args {} token t refused: " + too_deep_text()},
        {R"({"cmd":"emit","args":{"a":)" + nested_arrays(1'000'000) + "}}",
         "emit args {} refused: " + too_deep_text()},
        {nested_arrays(1'000'000), "not a call"},
        {"[" + nested_arrays(1'000'000), "not a call"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(described(parse_page_message(text)), expected) << text.substr(0, 60);
}

TEST(PageCall, TheHeadNamesTheSenderAsTheWholeReadingDoes) {
    struct Case {
        std::string text;
        std::optional<std::string> name, token;
        bool too_deep = false;
    };
    // Only the outermost fields count, so the "cmd" and "token" inside the arguments are ignored.
    // Of repeated fields the last one decides: "a" then "b" gives "b", and "t" then 7 leaves no
    // token because 7 is not a string. Excessive depth is flagged while the name is still
    // reported.
    const Case cases[] = {
        {R"({"token":"t","cmd":"get_version","args":{"cmd":"inner","token":"x"}})", "get_version",
         "t"},
        {R"({"cmd":"a","cmd":"b","token":"t","token":7})", "b", std::nullopt},
        {R"({"cmd":"a","cmd":[1]})", std::nullopt, std::nullopt},
        {R"(["cmd","a"])", std::nullopt, std::nullopt},
        {R"({"cmd":"a","args":)" + nested_arrays(1'000'000) + "}", "a", std::nullopt, true},
    };
    for (const Case& c : cases) {
        // The head is read on its own and then held against the full reading, so that a sender is
        // not taken for one caller by the first and for another by the second.
        const std::optional<PageCallHead> head = read_page_call_head(c.text);
        ASSERT_TRUE(head) << c.text.substr(0, 60);
        EXPECT_EQ(head->name, c.name) << c.text.substr(0, 60);
        EXPECT_EQ(head->token, c.token) << c.text.substr(0, 60);
        EXPECT_EQ(head->too_deep, c.too_deep) << c.text.substr(0, 60);
        const std::optional<PageMessage> whole = parse_page_message(c.text);
        // A text that is no call turns into an empty optional here, which must agree with a head
        // that has no name.
        EXPECT_EQ(whole ? std::optional(whole->call.name) : std::nullopt, c.name);
        if (whole) {
            EXPECT_EQ(whole->token, c.token);
        }
    }
    // Broken JSON gives no head, unlike valid JSON of the wrong shape, which gives a head with
    // empty fields.
    EXPECT_FALSE(read_page_call_head("{\"cmd\":"));
    EXPECT_FALSE(read_page_call_head("not json"));
}

TEST(BridgeToken, RetriesOnlyInterruptions) {
    // Two interruptions, then the bytes in pieces: a token of 32 hex digits.
    int calls = 0;
    Result<std::string> token = random_token([&](void* buffer, size_t size) -> ssize_t {
        if (++calls <= 2) {
            errno = EINTR;
            return -1;
        }
        // At most 5 bytes are given at a time, so 16 bytes take several calls. The minimum also
        // keeps the last, shorter request from being written past its end.
        const size_t given = std::min<size_t>(size, 5);
        std::memset(buffer, 0xab, given);
        return static_cast<ssize_t>(given);
    });
    ASSERT_TRUE(token.ok()) << token.error_text();
    std::string expected;
    // Each of the 16 bytes is 0xab and becomes two hex digits, 32 in all.
    for (int i = 0; i < 16; ++i) expected += "ab";
    EXPECT_EQ(*token, expected);

    // Any other failure ends the attempt instead of spinning.
    calls = 0;
    Result<std::string> failed = random_token([&](void*, size_t) -> ssize_t {
        ++calls;
        errno = ENOSYS;
        return -1;
    });
    ASSERT_FALSE(failed.ok());
    // A count of one shows that the failure was not retried.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failed.error_text(),
              "no random bytes for the page bridge: Function not implemented (os error 38)");

    // Without an argument the token comes from the system's source, so only its form can be
    // checked: 32 lowercase hex digits.
    Result<std::string> system = random_token();
    ASSERT_TRUE(system.ok()) << system.error_text();
    EXPECT_EQ(system->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(system->size(), 32u);
}

// Throws in both ways C++ allows: an exception derived from std::exception, whose text can be
// passed on, and a plain int, which has no text and must still be caught.
class Thrower final : public Plugin {
public:
    std::string_view name() const override { return "thrower"; }
    bool handle(Application&, const PluginCall& call, const Responder&) override {
        if (call.command == "standard") throw std::runtime_error("boom");
        throw 42;
    }
};

TEST(PluginCall, AThrowingPluginOrCommandIsAnsweredWithTheErrorAndTheNextCallWorks) {
    test::TempFolder temp;
    HeadlessShell shell(std::make_unique<test::FolderPaths>(temp.path()),
                        [](std::string_view, const Json&) -> Status { return {}; });
    ApplicationBuilder builder;
    builder.add_plugin(std::make_unique<Thrower>());
    // Returning false says that the command was not taken, which the application answers with its
    // own "not found" error.
    builder.invoke_handler([](Application&, CommandCall call, Responder) -> bool {
        if (call.name == "get_version") throw std::length_error("too long");
        return false;
    });
    auto app = builder.build(build_app_context(), shell);
    ASSERT_TRUE(app.ok()) << app.error_text();
    // The order matters: the harmless calls come after the throwing ones and show that the
    // application still works. A null error stands for a call that must succeed.
    const std::pair<const char*, const char*> cases[] = {
        {"plugin:thrower|standard", "internal error: boom"},
        {"plugin:thrower|other", "internal error"},
        {"get_version", "internal error: too long"},
        {"connect", "Command connect not found"},
        {"plugin:app|identifier", nullptr},
    };
    for (const auto& [name, error] : cases) {
        // Fresh for each call and captured by reference, so the answer has to arrive before
        // handle_call returns. Exactly one is expected; an exception must lead neither to silence
        // nor to a second answer.
        std::vector<CallOutcome> answers;
        (*app)->handle_call(CommandCall{name},
                            Responder([&](CallOutcome outcome) { answers.push_back(outcome); }));
        ASSERT_EQ(answers.size(), 1u) << name;
        EXPECT_EQ(answers[0].ok, error == nullptr) << name;
        if (error) {
            EXPECT_EQ(answers[0].value, OrderedJson(error)) << name;
        }
    }
}

}  // namespace
}  // namespace wf
