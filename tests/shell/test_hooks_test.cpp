// The window's test-hook variables are read only by a build that has the hooks: a release build
// ignores them, whatever the environment says.
#include "shell/gtk/test_hooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_folder.h"

namespace wf {
namespace {

TEST(TestHooks, AreReadOnlyByABuildThatHasThem) {
    test::TempFolder temp;
    const std::string script = (temp.path() / "observer.js").string();
    std::ofstream(script) << "window.injected = true;";
    ::setenv("WRENFOLD_TEST_SCRIPT", script.c_str(), 1);
    ::setenv("WRENFOLD_PAGE_CONSOLE", "1", 1);
    ::setenv("WRENFOLD_SCREENSHOT", (temp.path() / "shot.png").c_str(), 1);
    const std::string settings = (temp.path() / "settings.json").string();
    std::ofstream(settings) << R"({"IDP_BASE": "http://127.0.0.1:1/idp"})";
    ::setenv("WRENFOLD_TEST_SETTINGS", settings.c_str(), 1);

    const TestHooks hooks = TestHooks::from_environment();
    if (EXPECT_TEST_HOOKS) {
        EXPECT_EQ(hooks.test_script, "window.injected = true;");
        EXPECT_TRUE(hooks.page_console);
        EXPECT_FALSE(hooks.screenshot_path.empty());
        EXPECT_EQ(hooks.settings_script,
                  "Object.defineProperty(window,'__WRENFOLD_TEST_SETTINGS__',{value:Object.freeze("
                  R"({"IDP_BASE":"http://127.0.0.1:1/idp"})"
                  ")});");
    } else {
        EXPECT_TRUE(hooks.test_script.empty());
        EXPECT_FALSE(hooks.page_console);
        EXPECT_TRUE(hooks.screenshot_path.empty());
        EXPECT_TRUE(hooks.settings_script.empty());
    }
}

// The start-up trace: one line per step, the step, what it concerns and a time, only with hooks.
TEST(TestHooks, StartupMarksOnlyWithHooks) {
    ::setenv("WRENFOLD_STARTUP_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    startup_mark("served", "/index.html");
    startup_mark("main");
    const std::string lines = testing::internal::GetCapturedStderr();
    if (EXPECT_TEST_HOOKS)
        EXPECT_THAT(lines,
                    testing::MatchesRegex("startup-mark served /index.html [0-9]+\\.[0-9]{6}\n"
                                          "startup-mark main [0-9]+\\.[0-9]{6}\n"));
    else
        EXPECT_EQ(lines, "");
}

// The settings reach the page as script text: only a JSON object of texts is taken.
TEST(TestHooks, TakeOnlyAnObjectOfTextsAsPageSettings) {
    if (!EXPECT_TEST_HOOKS) GTEST_SKIP() << "this build has no test hooks";
    test::TempFolder temp;
    const std::string settings = (temp.path() / "settings.json").string();
    ::setenv("WRENFOLD_TEST_SETTINGS", settings.c_str(), 1);
    for (const char* text : {R"({"A": 1})", R"(["x"])", "});alert(1);({", ""}) {
        std::ofstream(settings, std::ios::trunc) << text;
        EXPECT_TRUE(TestHooks::from_environment().settings_script.empty()) << text;
    }
}

// The same file points the native side's notices and updater at the test's services.
TEST(TestHooks, ReplaceTheNativeServiceAddressesOnlyWithHooks) {
    test::TempFolder temp;
    const std::string settings = (temp.path() / "settings.json").string();
    std::ofstream(settings)
        << R"({"SITE_BASE": "http://127.0.0.1:1", "UPDATE_HOST": "127.0.0.1:2"})";
    ::setenv("WRENFOLD_TEST_SETTINGS", settings.c_str(), 1);
    AppContext context = build_app_context();
    const AppContext built = context;
    apply_test_service_addresses(context);
    if (EXPECT_TEST_HOOKS) {
        EXPECT_EQ(context.settings.site_base, "http://127.0.0.1:1");
        EXPECT_EQ(context.plugin_settings["updater"]["endpoints"][0],
                  "https://127.0.0.1:2/stable/latest.json");
        EXPECT_EQ(context.settings.support_base, built.settings.support_base);
    } else {
        EXPECT_EQ(context.settings.site_base, built.settings.site_base);
        EXPECT_EQ(context.plugin_settings, built.plugin_settings);
    }
}

}  // namespace
}  // namespace wf
