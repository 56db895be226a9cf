// plugin:drag|start_drag: argument reading and its error texts, the one channel message before
// the answer, and failures that answer without a message.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "drag/plugin/drag_args.h"
#include "drag/plugin/drag_plugin.h"
#include "shell/application.h"
#include "shell/headless/headless_shell.h"
#include "support/no_paths.h"

namespace wf::drag {
namespace {

using test::NoPaths;

// Feeds calls to the drag plug-in as a page would and checks what the page gets back. The fake
// backend stores each request and finishes it at once, and the fixture writes channel messages and
// answers to one log, so their order can be compared. Arguments that can't be read must be
// rejected before the backend is reached, which its list of requests shows. The last test covers
// the channel reference parser by itself.
class FakeBackend final : public DragBackend {
public:
    // When unset, start_drag reports success with a default DragEnd, which suits tests that look
    // at the request alone.
    std::optional<DragOutcome<DragEnd>> outcome;
    std::vector<DragRequest> requests;
    void start_drag(DragRequest request, DragDone done) override {
        requests.push_back(std::move(request));
        // The callback runs before start_drag returns, so the log is complete as soon as the
        // plug-in's handle call is over.
        done(outcome ? *outcome : DragOutcome<DragEnd>(DragEnd{}));
    }
};

class DragPluginTest : public ::testing::Test {
protected:
    DragPluginTest()
        : shell(std::make_unique<NoPaths>(),
                [](std::string_view, const Json&) { return Status{}; }),
          app(AppContext{}, shell),
          backend(std::make_shared<FakeBackend>()),
          plugin(make_drag_plugin(backend, [this](uint64_t channel, const std::string& message) {
              // Goes into the same log as the answers, which is what lets a test see that the
              // message came before the resolve.
              log.push_back("message " + std::to_string(channel) + " " + message);
              return Status{};
          })) {}

    // Makes the call and gives everything the page saw, in order.
    std::vector<std::string> start_drag(Json args, std::string command = "start_drag") {
        // Each call starts with an empty log, so a result holds the entries of that call alone.
        // The backend's requests do add up from call to call.
        log.clear();
        PluginCall call{"drag", std::move(command), std::move(args)};
        const Responder responder([this](CallOutcome outcome) {
            log.push_back((outcome.ok ? "resolve " : "reject ") + outcome.value.dump());
        });
        // A call the plug-in does not handle is the caller's to answer, as Application does with
        // its own copy of the responder; the record is taken before this one goes away.
        if (!plugin->handle(app, call, responder)) log.push_back("not handled");
        return log;
    }

    // Builds a valid set of arguments; a test replaces or removes the one it is about. Channel 7
    // here is the number that appears in the logged message.
    static Json args(Json item = Json::array({"/lib/models/Oak/oak.fbx"}),
                     Json image = "/app/resources/icondrag.png") {
        return Json{
            {"item", std::move(item)}, {"image", std::move(image)}, {"onEvent", "__CHANNEL__:7"}};
    }

    // Members are initialised in the order they are declared: app needs shell, and plugin needs
    // backend, so these pairs must keep their order.
    HeadlessShell shell;
    Application app;
    std::shared_ptr<FakeBackend> backend;
    std::unique_ptr<Plugin> plugin;
    std::vector<std::string> log;
};

TEST_F(DragPluginTest, ADropPostsTheMessageThenResolvesWithNull) {
    backend->outcome = DragEnd{DragResult::Dropped, {812, 430}};
    EXPECT_EQ(
        start_drag(args()),
        (std::vector<std::string>{R"(message 7 {"result":"Dropped","cursorPos":{"x":812,"y":430}})",
                                  "resolve null"}));
    ASSERT_EQ(backend->requests.size(), 1u);
    const DragRequest& request = backend->requests[0];
    // Nothing in the test's arguments names a window, so the label does not come from the page's
    // JSON.
    EXPECT_EQ(request.window_label, "main");
    EXPECT_EQ(std::get<std::vector<std::string>>(request.item),
              std::vector<std::string>{"/lib/models/Oak/oak.fbx"});
    EXPECT_EQ(std::get<ImagePath>(request.image).path, "/app/resources/icondrag.png");
    EXPECT_EQ(request.mode, DragMode::Copy);
}

TEST_F(DragPluginTest, AFailedDragRejectsWithoutAMessage) {
    backend->outcome = DragError::failed_to_start_drag();
    // The single entry shows both that the call was rejected and that no channel message was
    // posted.
    EXPECT_EQ(start_drag(args()), std::vector<std::string>{R"(reject "failed to start drag")"});
}

TEST_F(DragPluginTest, ModesImagesAndItems) {
    // Options that are null, empty or hold a null mode all mean a copy, the same as leaving them
    // out.
    struct Case {
        Json options;
        DragMode mode;
    } modes[] = {
        {Json(nullptr), DragMode::Copy},           {Json::object(), DragMode::Copy},
        {Json{{"mode", nullptr}}, DragMode::Copy}, {Json{{"mode", "copy"}}, DragMode::Copy},
        {Json{{"mode", "move"}}, DragMode::Move},
    };
    for (const Case& c : modes) {
        Json call_args = args();
        call_args["options"] = c.options;
        start_drag(call_args);
        // Requests pile up over the loop, so the last one belongs to the call just made.
        EXPECT_EQ(backend->requests.back().mode, c.mode) << c.options.dump();
    }
    // An object with data and types is read as a data item, and an array of numbers as the image's
    // raw bytes instead of a path.
    start_drag(args(Json{{"data", {{"a", 1}}}, {"types", Json::array({"text/plain"})}},
                    Json::parse("[137,80,78,71]")));  // as parsed from the page
    EXPECT_TRUE(std::holds_alternative<DataItem>(backend->requests.back().item));
    EXPECT_EQ(std::get<ImageBytes>(backend->requests.back().image).bytes,
              (std::vector<uint8_t>{137, 80, 78, 71}));
}

TEST_F(DragPluginTest, RefusedArgumentsRejectBeforeAnyDrag) {
    const std::string prefix = "invalid args ";
    // Each case spoils one argument and leaves the rest valid, so the error must name that one. An
    // item has to be a list of strings or an object with both data and types, so a bare string, a
    // list holding 1 and data without types all fail. In the image, 256 is one more than a byte
    // can hold.
    struct Case {
        Json args;
        std::string error;
    } cases[] = {
        {Json{{"image", "i"}, {"onEvent", "__CHANNEL__:1"}},
         "invalid args `item` for command `start_drag`: command start_drag missing required key "
         "item"},
        {args(Json("/one/path")),
         "invalid args `item` for command `start_drag`: data did not match any variant of untagged "
         "enum DragItem"},
        {args(Json::array({1})),
         "invalid args `item` for command `start_drag`: data did not match any variant of untagged "
         "enum DragItem"},
        {args(Json{{"data", 1}}),
         "invalid args `item` for command `start_drag`: data did not match any variant of untagged "
         "enum DragItem"},
        {args(Json::array({"a"}), Json::parse("[256]")),
         "invalid args `image` for command `start_drag`: data did not match any variant of "
         "untagged enum Image"},
        {args(Json::array({"a"}), Json(nullptr)),
         "invalid args `image` for command `start_drag`: data did not match any variant of "
         "untagged enum Image"},
        {[] {
             Json a = args();
             a["options"] = {{"mode", "link"}};
             return a;
         }(),
         "invalid args `options` for command `start_drag`: unknown variant `link`, expected `copy` "
         "or `move`"},
        {[] {
             Json a = args();
             // A mode of the wrong type gives a different error from an unknown word: the number 2
             // is an invalid type, while link above is an unknown variant.
             a["options"] = {{"mode", 2}};
             return a;
         }(),
         "invalid args `options` for command `start_drag`: invalid type: integer `2`, expected a "
         "string"},
        {[] {
             Json a = args();
             a.erase("onEvent");
             return a;
         }(),
         "invalid args `onEvent` for command `start_drag`: command start_drag missing required key "
         "onEvent"},
        {[] {
             Json a = args();
             // The id alone is not enough; the text must carry the channel prefix.
             a["onEvent"] = "channel-7";
             return a;
         }(),
         "invalid args `onEvent` for command `start_drag`: invalid value: string \"channel-7\", "
         "expected a channel reference \"__CHANNEL__:<id>\""},
    };
    for (const Case& c : cases) {
        // The error reaches the page as a JSON string, so the expected text is dumped the same way
        // and the quotes around channel-7 are escaped on both sides.
        EXPECT_EQ(start_drag(c.args), std::vector<std::string>{"reject " + Json(c.error).dump()})
            << c.args.dump();
    }
    // Checked after the loop, so it covers every refused case at once.
    EXPECT_TRUE(backend->requests.empty());
    // For a command it does not know, the plug-in neither resolves nor rejects; handle returns
    // false and the answer is left to its caller.
    EXPECT_EQ(start_drag(args(), "drop_everything"), std::vector<std::string>{"not handled"});
}

TEST(ChannelReference, OnlyTheChannelFormWithADecimalId) {
    EXPECT_EQ(parse_channel_reference("__CHANNEL__:0"), 0u);
    // The largest 64-bit value is accepted, while the list below refuses the next number up
    // instead of letting it wrap to 0.
    EXPECT_EQ(parse_channel_reference("__CHANNEL__:18446744073709551615"), UINT64_MAX);
    // Everything after the prefix must be digits, with at least one present, so a sign or a
    // trailing letter is refused. The prefix is case-sensitive.
    for (const char* refused : {"__CHANNEL__:", "__CHANNEL__:-1", "__CHANNEL__:1x", "__channel__:1",
                                "__CHANNEL__:18446744073709551616", "7"})
        EXPECT_FALSE(parse_channel_reference(refused)) << refused;
}

}  // namespace
}  // namespace wf::drag
