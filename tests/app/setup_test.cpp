// The set-up hook, deep links, the second launch and the native menu, on a scripted back end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/deep_link/deep_link_urls.h"
#include "app/deep_link/second_instance.h"
#include "app/menu/app_menu.h"
#include "app/run_application.h"
#include "scripted_backend.h"
#include "shell/desktop_registration.h"

namespace {

using namespace wf;
using wf::test::ScriptedBackend;

// Keeps events in the order they arrive. With fail set nothing is recorded, and the emitter gets
// an error whose text the menu test finds again on stderr.
struct RecordingSink final : PageEventSink {
    Status deliver(std::string_view event, const Json& payload) override {
        if (fail) return make_error("page gone");
        seen.emplace_back(std::string(event), payload);
        return {};
    }
    bool fail = false;
    std::vector<std::pair<std::string, Json>> seen;
};

// Serves both as the input of the URL and registration functions and as the list the back end must
// have received after start-up.
const std::vector<std::string> kSchemes{"quorvanewrenfold"};

TEST(DeepLinkCommandLine, OnlyOneUrlOfTheSchemeOpens) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {{"/usr/bin/wrenfold"}, std::nullopt},
        {{"/usr/bin/wrenfold", "quorvanewrenfold://signin?code=1&state=2"},
         "quorvanewrenfold://signin?code=1&state=2"},
        {{"/usr/bin/wrenfold", "QuorvaneWrenfold://signin"}, "quorvanewrenfold://signin"},
        {{"/usr/bin/wrenfold", "https://example.com/"}, std::nullopt},
        {{"/usr/bin/wrenfold", "quorvanewrenfold://signin", "--extra"}, std::nullopt},
        {{"/usr/bin/wrenfold", "quorvanewrenfold:"}, "quorvanewrenfold:"},
        {{"/usr/bin/wrenfold", "quorvanewrenfold"}, std::nullopt},
        {{"/usr/bin/wrenfold", "--flag"}, std::nullopt},
        {{}, std::nullopt},
    };
    // The failure message names the URL argument, and the size check keeps it from reading past
    // lists of zero or one argument.
    for (const Case& c : cases)
        EXPECT_EQ(opened_url_from_command_line(c.arguments, kSchemes), c.opened)
            << (c.arguments.size() > 1 ? c.arguments[1] : "");
}

// Sign-in URLs carry a code and a state in their query, so whatever is printed is cut at the query
// or fragment. The path of the program keeps its space, as the list quotes each argument.
TEST(DeepLinkCommandLine, PrintedListsNeverCarryQueries) {
    EXPECT_EQ(without_query_and_fragment("quorvanewrenfold://signin?code=secret#x"),
              "quorvanewrenfold://signin");
    EXPECT_EQ(printable_argument_list({"/opt/wren fold", "quorvanewrenfold://signin?code=secret"}),
              R"(["/opt/wren fold", "quorvanewrenfold://signin"])");

    ::testing::internal::CaptureStdout();
    // Of these three calls just the first prints. A payload that is no list, and a list whose
    // element is a number, produce no output, so the captured text is a single line.
    log_deep_link_urls(Json::array({"quorvanewrenfold://signin?code=secret&state=s"}));
    log_deep_link_urls(Json("not a list"));
    log_deep_link_urls(Json::array({1}));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "deep link URLs: [\"quorvanewrenfold://signin\"]\n");
}

TEST(SetupHook, MenuFailureIsIgnoredAndSchemesAreRegistered) {
    ScriptedBackend backend;
    backend.fail_menu = true;
    // A refused menu leaves the application usable, so start-up goes on and the exit code stays 0;
    // compare the scheme failure below, which ends it.
    EXPECT_EQ(run_application(backend), 0);
    EXPECT_EQ(backend.schemes, kSchemes);
}

TEST(SetupHook, SchemeRegistrationFailureEndsStartUp) {
    ScriptedBackend backend;
    backend.fail_schemes = true;
    ::testing::internal::CaptureStderr();
    // The back end's own error text is kept and put after the set-up prefix, and the code is the
    // same 101 that a window failure gives.
    EXPECT_EQ(run_application(backend), 101);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to setup app: registry refused\n");
}

TEST(SetupHook, FirstLaunchForAUrlAndSecondLaunchesReachTheListeners) {
    ScriptedBackend backend;
    auto sink = std::make_shared<RecordingSink>();
    std::string printed;
    // Runs inside run_application(), after the set-up hook, so the locals captured by reference
    // are still alive. The sink is attached here, and the capture starts after start-up output is
    // over, so both hold just what the four later launches cause.
    backend.inspect = [&](Application& app) {
        app.events().set_page_sink(sink);
        ::testing::internal::CaptureStdout();
        // The four launches cover no argument, a URL of another scheme, one URL of our scheme, and
        // our URL with an extra argument. By the command-line rule just the third opens anything.
        on_second_instance(app, {"/usr/bin/wrenfold"}, "/home");
        on_second_instance(app, {"/usr/bin/wrenfold", "https://example.com/"}, "/home");
        on_second_instance(app, {"/usr/bin/wrenfold", "quorvanewrenfold://signin?code=c&state=s"},
                           "/");
        on_second_instance(app, {"/usr/bin/wrenfold", "quorvanewrenfold://signin", "x"}, "/");
        printed = ::testing::internal::GetCapturedStdout();
    };
    StartupOptions options;
    // The program path comes first, as in a real argument list; without it the URL would stand in
    // the place that is not looked at.
    options.arguments = {"/usr/bin/wrenfold", "quorvanewrenfold://first"};
    EXPECT_EQ(run_application(backend, options), 0);

    // Only the third launch sends an event; the first launch's own URL went out before any page.
    ASSERT_EQ(sink->seen.size(), 1u);
    EXPECT_EQ(sink->seen[0].first, "deep-link://new-url");
    // The page gets the URL whole, with code and state, although the printed line for the same
    // launch leaves them out.
    EXPECT_EQ(sink->seen[0].second, Json::array({"quorvanewrenfold://signin?code=c&state=s"}));
    // For the third launch the URL line comes before the line about the new instance, so the event
    // is handled first and the launch reported after it. The other launches print one line each.
    EXPECT_EQ(
        printed,
        "a new app instance was opened with [\"/usr/bin/wrenfold\"] and the deep link event was "
        "already triggered\n"
        "a new app instance was opened with [\"/usr/bin/wrenfold\", \"https://example.com/\"] and "
        "the deep link event was already triggered\n"
        "deep link URLs: [\"quorvanewrenfold://signin\"]\n"
        "a new app instance was opened with [\"/usr/bin/wrenfold\", \"quorvanewrenfold://signin\"] "
        "and the deep link event was already triggered\n"
        "a new app instance was opened with [\"/usr/bin/wrenfold\", \"quorvanewrenfold://signin\", "
        "\"x\"] and the deep link event was already triggered\n");
    // Each of the four launches brings the window forward, including those that opened no URL.
    EXPECT_EQ(backend.focused.size(), 4u);
}

// A page that loads after the first event went out can still learn the launch URL by asking for
// it. The answer is a list even for one URL and keeps the query, which the page needs to finish
// signing in.
TEST(SetupHook, GetCurrentAnswersTheOpenedUrl) {
    ScriptedBackend backend;
    Json current;
    backend.inspect = [&](Application& app) {
        // The call enters through handle_call(), like one from a page, and its answer is copied
        // out because the application is not available once the run has ended. The comparison
        // below relies on the answer arriving before run_application() returns.
        app.handle_call(CommandCall{"plugin:deep-link|get_current", Json::object(), "main"},
                        Responder([&](CallOutcome outcome) { current = outcome.value; }));
    };
    StartupOptions options;
    options.arguments = {"/usr/bin/wrenfold", "quorvanewrenfold://signin?code=c"};
    run_application(backend, options);
    EXPECT_EQ(current, Json::array({"quorvanewrenfold://signin?code=c"}));
}

TEST(NativeMenu, Layout) {
    const MenuBar bar = app_menu_bar();
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].text, "File");
    EXPECT_EQ(bar[1].text, "Help");
    // Each entry is flattened to "id|text|accelerator" and a separator to "-", so one comparison
    // checks order, wording and shortcuts. An item without a shortcut ends in a bare bar, as in
    // "support|Support|".
    std::vector<std::string> file, help;
    for (const MenuEntry& e : bar[0].entries)
        file.push_back(
            e.kind == MenuEntry::Kind::Separator ? "-" : e.id + "|" + e.text + "|" + e.accelerator);
    for (const MenuEntry& e : bar[1].entries)
        help.push_back(
            e.kind == MenuEntry::Kind::Separator ? "-" : e.id + "|" + e.text + "|" + e.accelerator);
    EXPECT_EQ(file, (std::vector<std::string>{
                        "about|About Quorvane Wrenfold|", "-", "settings|Settings|CmdOrCtrl+P", "-",
                        "sign_out|Sign Out|CmdOrCtrl+Shift+Q", "quit|Quit|CmdOrCtrl+Q"}));
    EXPECT_EQ(help,
              (std::vector<std::string>{"get_connector_plugins|Get Connector Plugins|",
                                        "check_for_updates|Check for Updates|", "support|Support|",
                                        "privacy_policy|Privacy Policy|"}));
}

TEST(NativeMenu, EachItemEmitsItsEvent) {
    // No application is run here: the handle is built straight on a hub, so an event emitted by
    // the menu handler goes directly to the sink.
    EventHub hub;
    auto sink = std::make_shared<RecordingSink>();
    hub.set_page_sink(sink);
    XdgAppPaths paths("com.quorvane.wrenfold", "/tmp");
    BuildSettings settings;
    // The trailing slash is deliberate input: the expected addresses below have a single slash
    // before "wrenfold-downloads" and "privacy-policy", so joining must not double it.
    settings.site_base = "https://www.example.com/";
    settings.support_base = "https://support.example.com";
    const AppHandle app(hub, paths, settings);

    struct Case {
        const char* id;
        const char* event;
        // A nullptr becomes JSON null, the payload of events that carry no data, while the nested
        // braces become an object with one "url" key.
        Json payload;
    };
    const Case cases[] = {
        {"settings", "open-preferences", nullptr},
        {"sign_out", "user-sign-out", nullptr},
        {"check_for_updates", "check-for-updates", nullptr},
        {"about", "open-about-modal", nullptr},
        {"get_connector_plugins",
         "open-external-url",
         {{"url", "https://www.example.com/wrenfold-downloads"}}},
        {"support", "open-external-url", {{"url", "http://support.example.com"}}},
        {"privacy_policy",
         "open-external-url",
         {{"url", "https://www.example.com/privacy-policy"}}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the size check proves that one click sends exactly one event.
        // That check is an ASSERT because the next lines index the first element.
        sink->seen.clear();
        handle_menu_event(app, c.id);
        ASSERT_EQ(sink->seen.size(), 1u) << c.id;
        EXPECT_EQ(sink->seen[0].first, c.event);
        EXPECT_EQ(sink->seen[0].second, c.payload) << c.id;
    }
    sink->seen.clear();
    // An id that is not in the menu is ignored without an event.
    handle_menu_event(app, "no_such_item");
    EXPECT_TRUE(sink->seen.empty());

    // A page that refuses the event must not break the menu: the handler reports the event name
    // and the sink's reason on stderr and returns normally.
    sink->fail = true;
    ::testing::internal::CaptureStderr();
    handle_menu_event(app, "settings");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Failed to emit open-preferences event: page gone\n");
}

TEST(NativeMenuDeathTest, QuitEndsTheProcessWithZero) {
    EventHub hub;
    XdgAppPaths paths("com.quorvane.wrenfold", "/tmp");
    BuildSettings settings;
    const AppHandle app(hub, paths, settings);
    // The statement runs in a child process, so the exit it causes does not take the test program
    // with it. The empty pattern accepts whatever the child prints on stderr.
    EXPECT_EXIT(handle_menu_event(app, "quit"), ::testing::ExitedWithCode(0), "");
}

// Points the XDG data and config folders at a fresh temporary folder for each test, so
// registration never touches the real desktop files of whoever runs the tests. The environment
// belongs to the whole process, so the old values are put back afterwards.
class DesktopRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        // An array rather than a pointer to a literal, because mkdtemp() writes the chosen name
        // over the X characters. The path copies the result, so it outlives this local.
        char pattern[] = "/tmp/wrenfold-xdg.XXXXXX";
        root_ = mkdtemp(pattern);
        // Must be read before the setenv() calls below, or TearDown() would restore the temporary
        // paths.
        saved_data_ = getenv_or_empty("XDG_DATA_HOME");
        saved_config_ = getenv_or_empty("XDG_CONFIG_HOME");
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", saved_data_);
        restore("XDG_CONFIG_HOME", saved_config_);
        std::filesystem::remove_all(root_);
    }
    // Despite its name it gives no value for an unset variable, which keeps "unset" apart from
    // "set to an empty string"; restore() depends on that difference.
    static std::optional<std::string> getenv_or_empty(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path root_;
    std::optional<std::string> saved_data_, saved_config_;
};

TEST_F(DesktopRegistration, WritesTheEntryAndTheDefaultHandler) {
    // A file stream does not create folders, so the config folder is made first. The data folder
    // is left out on purpose of the check: registration has to create it to write its entry.
    std::filesystem::create_directories(root_ / "config");
    // The list already names another handler for our scheme, between lines that belong to other
    // programs.
    std::ofstream(root_ / "config" / "mimeapps.list")
        << "[Default "
           "Applications]\ntext/html=browser.desktop\nx-scheme-handler/"
           "quorvanewrenfold=old.desktop\n"
           "[Added Associations]\nimage/png=viewer.desktop\n";
    ASSERT_TRUE(register_scheme_handlers(kSchemes, "/opt/Wren Fold/wrenfold",
                                         "com.quorvane.wrenfold", "Quorvane Wrenfold")
                    .ok());
    const std::string entry =
        read(root_ / "data" / "applications" / "com.quorvane.wrenfold.desktop");
    // The path contains a space, so it is quoted, while %u stays outside the quotes, where the
    // desktop replaces it with the URL.
    EXPECT_NE(entry.find("Exec=\"/opt/Wren Fold/wrenfold\" %u\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=x-scheme-handler/quorvanewrenfold;\n"), std::string::npos);
    // The old handler line is replaced where it stood. Order, other defaults and the other section
    // are unchanged, and no second line for the scheme appears.
    EXPECT_EQ(read(root_ / "config" / "mimeapps.list"),
              "[Default Applications]\ntext/html=browser.desktop\n"
              "x-scheme-handler/quorvanewrenfold=com.quorvane.wrenfold.desktop\n"
              "[Added Associations]\nimage/png=viewer.desktop\n");
}

TEST_F(DesktopRegistration, RewritesOnlyAChangedListAndKeepsALinkedOne) {
    // The list lives elsewhere (a dotfiles folder) and is linked into place.
    const std::filesystem::path real = root_ / "dotfiles" / "mimeapps.list";
    const std::filesystem::path list = root_ / "config" / "mimeapps.list";
    std::filesystem::create_directories(real.parent_path());
    std::filesystem::create_directories(list.parent_path());
    std::ofstream(real) << "[Added Associations]\nimage/png=viewer.desktop\n";
    std::filesystem::create_symlink(real, list);
    // Called twice with the same arguments: the first call has to add the default handler, the
    // second finds it already there.
    const auto register_ours = [] {
        return register_scheme_handlers(kSchemes, "/usr/bin/wrenfold", "com.quorvane.wrenfold",
                                        "Quorvane Wrenfold");
    };
    ASSERT_TRUE(register_ours().ok());
    // Replacing the file at the link's own path would turn the link into a plain file, so the new
    // text has to land at its target.
    EXPECT_TRUE(std::filesystem::is_symlink(list));
    EXPECT_NE(read(real).find("x-scheme-handler/quorvanewrenfold=com.quorvane.wrenfold.desktop"),
              std::string::npos);

    // Unchanged: the next start leaves the file as it is, not even replaced.
    const auto before = std::filesystem::last_write_time(real);
    // The struct keyword is needed because the function stat() hides the type of the same name.
    struct stat first {};
    ASSERT_EQ(::stat(real.c_str(), &first), 0);
    ASSERT_TRUE(register_ours().ok());
    struct stat second {};
    ASSERT_EQ(::stat(real.c_str(), &second), 0);
    // The inode shows replacement by a new file even when the text is the same, and the
    // modification time shows a rewrite in place, so together they prove that nothing was written.
    EXPECT_EQ(first.st_ino, second.st_ino);
    EXPECT_EQ(std::filesystem::last_write_time(real), before);
    // No temporary file is left beside either.
    for (const auto& folder : {real.parent_path(), list.parent_path()})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename(), "mimeapps.list") << entry.path();
}

// A plain path stays bare. A space, semicolon or tilde calls for double quotes, and inside them a
// dollar sign, backquote, double quote or backslash gets a backslash. A percent sign is doubled
// without needing quotes, since a single one would start a field code such as %u: "/opt/100%"
// becomes "/opt/100%%".
TEST(DesktopExecQuoting, Table) {
    EXPECT_EQ(quote_exec_argument("/usr/bin/wrenfold"), "/usr/bin/wrenfold");
    EXPECT_EQ(quote_exec_argument("/opt/a b"), "\"/opt/a b\"");
    EXPECT_EQ(quote_exec_argument("/opt/$HOME`x`\"q\"\\"), "\"/opt/\\$HOME\\`x\\`\\\"q\\\"\\\\\"");
    EXPECT_EQ(quote_exec_argument("/opt/100%"), "/opt/100%%");
    EXPECT_EQ(quote_exec_argument("/opt/a;rm -rf ~"), "\"/opt/a;rm -rf ~\"");
}

}  // namespace
