// Plug-in calls as the page makes them: through Application::handle_call, the permission gate
// and the plug-ins, on the headless shell with its folders in a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "app/startup_plugins.h"
#include "shell/application.h"
#include "shell/headless/headless_shell.h"
#include "shell/permissions/resolved_grant.h"
#include "test_paths.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// Sends commands through an application assembled from the startup plug-ins and the compiled
// grant, and compares the answers, error texts included, with exact expectations. Every test
// starts from its own small folder tree, with files inside and outside the file scope. call()
// waits for the asynchronous answer, and rejection() reduces it to a text that can be compared.
// Events sent to the page are collected in page_events under the mutex.
struct RecordedEvent {
    std::string name;
    Json payload;
};

class PluginCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to be the folder the application resolves AppData to; the tests use both as the
        // same place.
        data = temp.path() / "data/com.quorvane.wrenfold";
        fs::create_directories(data / "sub");
        std::ofstream(data / "snapshot.json") << R"({"assets":[]})";
        // One level below the data folder. The scope covers files directly in that folder, so this
        // one must stay out of reach.
        std::ofstream(data / "sub/hidden.json") << "{}";
        std::ofstream(temp.path() / "outside.txt") << "secret";
        // The link's own path lies inside the scope but its target does not, so a check of the
        // path text alone would let it through.
        fs::create_symlink(temp.path() / "outside.txt", data / "escape.txt");

        shell = std::make_unique<HeadlessShell>(
            std::make_unique<test::FolderPaths>(temp.path()),
            [this](std::string_view event, const Json& payload) -> Status {
                // The lock lets an event be delivered on a thread other than the one running the
                // test.
                std::scoped_lock lock(mutex);
                page_events.push_back({std::string(event), payload});
                return {};
            });
        ApplicationBuilder builder;
        for (auto& plugin : make_startup_plugins(*shell, {"wrenfold"}))
            builder.add_plugin(std::move(plugin));
        // The gate judges a plug-in call by its command, window label and origin before a plug-in
        // sees it, as the refusals below show.
        builder.plugin_gate(
            [](const PluginCall& call) { return check_plugin_call(compiled_grant(), call); });
        auto built = builder.build(build_app_context(), *shell);
        ASSERT_TRUE(built.ok()) << built.error_text();
        app = std::move(built).value();
    }

    // The defaults describe a local page in the main window, the caller the grant accepts. The
    // promise is shared with the responder, so an answer later than the 30 seconds still has a
    // valid target, while the test goes on with a "no answer" rejection.
    CallOutcome call(std::string name, Json args = Json::object(), std::string label = "main",
                     bool local = true) {
        auto answer = std::make_shared<std::promise<CallOutcome>>();
        std::future<CallOutcome> future = answer->get_future();
        CommandCall command{std::move(name), std::move(args), std::move(label), local};
        app->handle_call(std::move(command),
                         Responder([answer](CallOutcome outcome) { answer->set_value(outcome); }));
        if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
            return CallOutcome::rejected("no answer");
        return future.get();
    }

    // A call that unexpectedly succeeds comes back as "resolved: " and its value, so the
    // comparison fails and shows the answer. A rejection must hold a string; for another JSON type
    // get() throws.
    std::string rejection(std::string name, Json args = Json::object(), std::string label = "main",
                          bool local = true) {
        CallOutcome outcome = call(std::move(name), std::move(args), std::move(label), local);
        return outcome.ok ? "resolved: " + outcome.value.dump() : outcome.value.get<std::string>();
    }

    // Declared first and so destroyed last, after the application and the shell that use the
    // folder.
    test::TempFolder temp;
    fs::path data;
    std::unique_ptr<HeadlessShell> shell;
    std::unique_ptr<Application> app;
    std::mutex mutex;
    std::vector<RecordedEvent> page_events;  // guarded by mutex
};

TEST_F(PluginCallsTest, ReadTextFileWithinTheScope) {
    CallOutcome read =
        call("plugin:fs|read_text_file", {{"path", (data / "snapshot.json").string()}});
    ASSERT_TRUE(read.ok) << read.value;
    EXPECT_EQ(read.value, R"({"assets":[]})");

    // A relative path is resolved against baseDir, so this names the same file as the absolute
    // path above.
    CallOutcome by_base = call("plugin:fs|read_text_file",
                               {{"path", "snapshot.json"}, {"options", {{"baseDir", "AppData"}}}});
    ASSERT_TRUE(by_base.ok) << by_base.value;
    EXPECT_EQ(by_base.value, R"({"assets":[]})");

    // Four ways out of the scope: a subfolder, a link, parent steps and a plain outside path. The
    // third climbs from data/com.quorvane.wrenfold to the temporary folder and so names the
    // existing outside.txt. The message repeats each path as it was given, not normalized.
    for (const fs::path& refused : {data / "sub/hidden.json", data / "escape.txt",
                                    data / "../../outside.txt", temp.path() / "outside.txt"}) {
        EXPECT_EQ(rejection("plugin:fs|read_text_file", {{"path", refused.string()}}),
                  "forbidden path: " + refused.string());
    }
    // The joined path points into the parent folder, where no outside.txt exists. The answer is
    // still "forbidden path", so the scope is checked before the file is opened.
    EXPECT_EQ(rejection("plugin:fs|read_text_file",
                        {{"path", "../outside.txt"}, {"options", {{"baseDir", "AppData"}}}}),
              "forbidden path: " + (data / "../outside.txt").string());
    EXPECT_EQ(rejection("plugin:fs|read_text_file", Json::object()),
              "invalid args `path` for command `read_text_file`: command read_text_file missing "
              "required key path");
    // A missing file directly in the data folder passes the scope and fails only when opened,
    // hence the system's error text.
    EXPECT_EQ(rejection("plugin:fs|read_text_file", {{"path", (data / "missing.json").string()}}),
              "failed to open file at path: " + (data / "missing.json").string() +
                  " with error: No such file or directory (os error 2)");
}

TEST_F(PluginCallsTest, CallsOutsideTheGrantAreRefusedBeforeAnyPlugin) {
    EXPECT_EQ(rejection("plugin:window|set_size", {{"value", 1}}),
              "Command plugin:window|set_size not allowed by ACL");
    EXPECT_EQ(rejection("plugin:shell|execute"), "Command plugin:shell|execute not allowed by ACL");
    // The same command and path that succeed from the main window are refused for another label.
    EXPECT_EQ(rejection("plugin:fs|read_text_file", {{"path", (data / "snapshot.json").string()}},
                        "settings"),
              "Command plugin:fs|read_text_file not allowed by ACL");
    // Here the label is right, but the call does not come from a local page, and that alone is
    // enough for a refusal.
    EXPECT_EQ(rejection("plugin:fs|read_text_file", {{"path", (data / "snapshot.json").string()}},
                        "main", false),
              "Command plugin:fs|read_text_file not allowed by ACL");
    // The program's own commands are not part of the set.
    EXPECT_EQ(rejection("get_version", Json::object(), "main", false),
              "Command get_version not found");
}

TEST_F(PluginCallsTest, GrantedCommandsAnswer) {
    EXPECT_EQ(call("plugin:app|version").value, "1.5.1");
    EXPECT_EQ(call("plugin:app|name").value, "Quorvane Wrenfold");
    EXPECT_EQ(call("plugin:app|identifier").value, "com.quorvane.wrenfold");
    EXPECT_EQ(call("plugin:os|os_type").value, "linux");
    EXPECT_EQ(call("plugin:path|resolve_directory", {{"directory", "AppData"}}).value,
              data.string());
    // The directory may be given as a number as well as by name; 16 resolves to the application's
    // cache folder.
    EXPECT_EQ(call("plugin:path|resolve_directory", {{"directory", 16}}).value,
              (temp.path() / "cache/com.quorvane.wrenfold").string());
    EXPECT_EQ(
        call("plugin:path|resolve_directory", {{"directory", "Document"}, {"path", "Lib"}}).value,
        (temp.path() / "Documents/Lib").string());
    // The parts combine to /a/b/../c/d/, and normalizing removes b with its parent step and the
    // trailing slash.
    EXPECT_EQ(call("plugin:path|resolve", {{"paths", {"/a/b", "../c", "d/"}}}).value, "/a/c/d");
    // Headless: no desktop, so desktop work answers clearly instead of pretending.
    EXPECT_EQ(rejection("plugin:clipboard-manager|write_text", {{"text", "x"}}),
              "plugin:clipboard-manager|write_text is not supported on this platform");
    EXPECT_EQ(rejection("plugin:fs|open", {{"path", "x"}}),
              "plugin:fs|open is not supported on this platform");
}

TEST_F(PluginCallsTest, EveryGrantedCommandAnswersAndNoneIsUnknown) {
    // Ending or replacing this process is left to the window tests; the updater's commands to
    // its own plug-in's tests.
    const std::set<std::string> left_out = {"plugin:process|exit",
                                            "plugin:process|restart",
                                            "plugin:updater|check",
                                            "plugin:updater|download",
                                            "plugin:updater|download_and_install",
                                            "plugin:updater|install"};
    // Walking the grant itself means that a newly granted command without a handler fails here
    // with no change to the test. The calls carry no arguments, so a complaint about a missing key
    // is a good answer; only the "not found" text fails.
    for (const std::string& command : compiled_grant().commands) {
        if (left_out.count(command)) continue;
        EXPECT_NE(rejection(command), "Command " + command + " not found");
    }
    // Getting this text rather than the ACL one shows that these commands are granted. It comes
    // without arguments, so support is decided before they are examined.
    for (const char* unsupported :
         {"plugin:menu|new", "plugin:tray|set_title", "plugin:image|from_path",
          "plugin:webview|webview_size", "plugin:resources|close", "plugin:app|platform_version"})
        EXPECT_EQ(rejection(unsupported),
                  std::string(unsupported) + " is not supported on this platform");
}

TEST_F(PluginCallsTest, WritingCommandsStayInTheScope) {
    const std::string inside = (data / "new.json").string();
    const std::string below = (data / "sub/new.json").string();
    const std::string outside = (temp.path() / "new.json").string();
    // The ASCII codes of "{" and "}", which is why the text read back below is "{}".
    const Json bytes = Json::array({123u, 125u});

    EXPECT_TRUE(call("plugin:fs|write_file", {{"path", inside}, {"data", bytes}}).ok);
    EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", inside}}).value, "{}");
    EXPECT_EQ(call("plugin:fs|exists", {{"path", inside}}).value, true);
    EXPECT_EQ(call("plugin:fs|read_file", {{"path", inside}}).value, OrderedJson(bytes));
    EXPECT_TRUE(call("plugin:fs|copy_file",
                     {{"fromPath", inside}, {"toPath", (data / "copy.json").string()}})
                    .ok);
    EXPECT_TRUE(call("plugin:fs|rename", {{"oldPath", (data / "copy.json").string()},
                                          {"newPath", (data / "moved.json").string()}})
                    .ok);
    // Looks at the disk directly, so the result does not rest on the plug-in's own exists command.
    EXPECT_TRUE(fs::exists(data / "moved.json"));
    EXPECT_TRUE(call("plugin:fs|remove", {{"path", (data / "moved.json").string()}}).ok);
    EXPECT_FALSE(fs::exists(data / "moved.json"));

    // Copy and rename get an allowed source and a forbidden target, so the target must be checked
    // too. The data folder itself cannot be listed, since the scope takes in its files and not the
    // folder. An outside path given to exists is refused rather than answered with true or false.
    const std::pair<const char*, Json> refused[] = {
        {"plugin:fs|write_file", {{"path", below}, {"data", bytes}}},
        {"plugin:fs|write_file", {{"path", outside}, {"data", bytes}}},
        {"plugin:fs|write_file", {{"path", (data / "escape.txt").string()}, {"data", bytes}}},
        {"plugin:fs|copy_file", {{"fromPath", inside}, {"toPath", outside}}},
        {"plugin:fs|rename", {{"oldPath", inside}, {"newPath", outside}}},
        {"plugin:fs|mkdir", {{"path", (data / "sub/deeper").string()}}},
        {"plugin:fs|remove", {{"path", (data / "sub/hidden.json").string()}}},
        {"plugin:fs|read_dir", {{"path", data.string()}}},
        {"plugin:fs|exists", {{"path", outside}}},
    };
    // rfind with position 0 can match only at the start, so 0 means the text begins with the
    // prefix. The rest varies with the path.
    for (const auto& [command, args] : refused)
        EXPECT_EQ(rejection(command, args).rfind("forbidden path: ", 0), 0u) << command << args;
    // An error text alone would not show that nothing happened, so the disk is checked as well.
    // Writing to escape.txt would have followed the link and changed outside.txt.
    EXPECT_FALSE(fs::exists(data / "sub/new.json"));
    EXPECT_FALSE(fs::exists(temp.path() / "new.json"));
    std::stringstream outside_text;
    outside_text << std::ifstream(temp.path() / "outside.txt").rdbuf();
    EXPECT_EQ(outside_text.str(), "secret");
    EXPECT_TRUE(fs::exists(data / "sub/hidden.json"));
}

TEST_F(PluginCallsTest, PathArithmetic) {
    struct Case {
        const char* command;
        Json args;
        Json answer;
    };
    // Joining also normalizes: a, b/ and ../c become a/b/../c and then a/c. An absolute part
    // discards what came before it, so /lib and /abs give /abs. extname returns the last extension
    // without its dot, while basename takes the ending to strip with its dot.
    const Case cases[] = {
        {"plugin:path|join", {{"paths", {"a", "b/", "../c"}}}, "a/c"},
        {"plugin:path|join", {{"paths", {"/lib", "/abs"}}}, "/abs"},
        {"plugin:path|normalize", {{"path", "/a/./b/../c/"}}, "/a/c"},
        {"plugin:path|dirname", {{"path", "/a/b/c.txt"}}, "/a/b"},
        {"plugin:path|extname", {{"path", "/a/b/c.tar.gz"}}, "gz"},
        {"plugin:path|basename", {{"path", "/a/b/c.txt"}}, "c.txt"},
        {"plugin:path|basename", {{"path", "/a/b/c.txt"}, {"ext", ".txt"}}, "c"},
        {"plugin:path|is_absolute", {{"path", "/a"}}, true},
        {"plugin:path|is_absolute", {{"path", "a"}}, false},
    };
    for (const Case& c : cases) {
        CallOutcome outcome = call(c.command, c.args);
        EXPECT_TRUE(outcome.ok) << c.command << c.args << outcome.value;
        // The answer holds an OrderedJson, so the expected value is converted to that type before
        // comparing.
        EXPECT_EQ(outcome.value, OrderedJson(c.answer)) << c.command << c.args;
    }
    // A path without an extension, and the root without a parent, are rejected instead of answered
    // with an empty string.
    EXPECT_EQ(rejection("plugin:path|extname", {{"path", "/a/b"}}),
              "Path does not have an extension");
    EXPECT_EQ(rejection("plugin:path|dirname", {{"path", "/"}}), "Path does not have a parent");
    EXPECT_EQ(rejection("plugin:path|resolve_directory", {{"directory", "Nowhere"}}),
              "unknown path");
}

TEST_F(PluginCallsTest, ShellOpenTakesOnlyWebAndMailAddresses) {
    // Besides foreign schemes and a bare path, the list holds web addresses that are cut short:
    // "http:" has nothing after the scheme and "https:/x" lacks the second slash.
    for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                            "quorvanewrenfold://x", "smb://host/share", "http:", "https:/x", ""})
        EXPECT_EQ(rejection("plugin:shell|open", {{"path", url}}),
                  std::string("Not allowed to open URL: ") + url);
    // These pass the address check and stop only at the missing desktop, so the "not supported"
    // text is the sign of acceptance. The upper-case scheme shows that case does not matter.
    for (const char* url : {"https://example.com/x", "HTTP://example.com", "mailto:a@b.c"})
        EXPECT_EQ(rejection("plugin:shell|open", {{"path", url}}),
                  "plugin:shell|open is not supported on this platform");
}

TEST_F(PluginCallsTest, PageEventsReachThePageAndNativeListeners) {
    std::vector<Json> heard;
    // The native listener must be registered before the emit, which is expected to reach it
    // exactly once.
    app->events().listen("smoke-ping", [&heard](const Json& payload) { heard.push_back(payload); });
    CallOutcome emitted =
        call("plugin:event|emit", {{"event", "smoke-ping"}, {"payload", {{"n", 1}}}});
    ASSERT_TRUE(emitted.ok) << emitted.value;
    // Read as soon as the command has answered, so listeners must have run before the answer is
    // sent.
    ASSERT_EQ(heard.size(), 1u);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(heard[0], (Json{{"n", 1}}));
    {
        std::scoped_lock lock(mutex);
        ASSERT_EQ(page_events.size(), 1u);
        EXPECT_EQ(page_events[0].name, "smoke-ping");
    }
    EXPECT_EQ(rejection("plugin:event|emit", {{"event", "bad name"}}),
              "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    // Listening answers with the handler id it was given. The colon, slashes and hyphens in this
    // name are all allowed characters, unlike the space above and the dot below.
    EXPECT_EQ(
        call("plugin:event|listen", {{"event", "deep-link://new-url"}, {"handler", 7u}}).value, 7u);
    EXPECT_EQ(rejection("plugin:event|listen", {{"event", "a.b"}, {"handler", 7}}),
              "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
}

}  // namespace
}  // namespace wf
