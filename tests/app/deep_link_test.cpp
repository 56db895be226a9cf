// The set-up hook, deep links and the second launch, on a scripted back end.
#include <gtest/gtest.h>

#include "app/deep_link/deep_link_urls.h"
#include "app/deep_link/second_instance.h"
#include "app/run_application.h"
#include "recording_sink.h"
#include "scripted_backend.h"

namespace {

using namespace wf;
using wf::test::RecordingSink;
using wf::test::ScriptedBackend;

const std::vector<std::string> kSchemes{"quorvanewrenfold"};

// A launch opens a URL only when the program path is followed by exactly one argument and that
// argument has a listed scheme. A second argument spoils it even when the first is a good URL.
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
    for (const Case& c : cases)
        EXPECT_EQ(opened_url_from_command_line(c.arguments, kSchemes), c.opened)
            << (c.arguments.size() > 1 ? c.arguments[1] : "");
}

// Sign-in URLs carry codes in their query, which must not end up in printed output. In an argument
// list only the URL is shortened; the path with a space stays whole.
TEST(DeepLinkCommandLine, PrintedListsNeverCarryQueries) {
    EXPECT_EQ(without_query_and_fragment("quorvanewrenfold://signin?code=secret#x"),
              "quorvanewrenfold://signin");
    EXPECT_EQ(printable_argument_list({"/opt/wren fold", "quorvanewrenfold://signin?code=secret"}),
              R"(["/opt/wren fold", "quorvanewrenfold://signin"])");

    ::testing::internal::CaptureStdout();
    // Three calls but one expected line: a value that is not an array, and an array that holds a
    // number, print nothing.
    log_deep_link_urls(Json::array({"quorvanewrenfold://signin?code=secret&state=s"}));
    log_deep_link_urls(Json("not a list"));
    log_deep_link_urls(Json::array({1}));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "deep link URLs: [\"quorvanewrenfold://signin\"]\n");
}

TEST(SetupHook, MenuFailureIsIgnoredAndSchemesAreRegistered) {
    ScriptedBackend backend;
    // The menu is optional at start-up: its failure must neither change the exit code nor keep the
    // schemes from being registered after all.
    backend.fail_menu = true;
    EXPECT_EQ(run_application(backend), 0);
    EXPECT_EQ(backend.schemes, kSchemes);
}

// Unlike a menu failure, a refused registration is fatal: run_application gives 101 and the reason
// goes to stderr.
TEST(SetupHook, SchemeRegistrationFailureEndsStartUp) {
    ScriptedBackend backend;
    backend.fail_schemes = true;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_application(backend), 101);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to setup app: registry refused\n");
}

// The first launch's URL comes in through the start-up options, the later launches through
// on_second_instance, called from the inspect callback with the live application.
TEST(SetupHook, FirstLaunchForAUrlAndSecondLaunchesReachTheListeners) {
    ScriptedBackend backend;
    auto sink = std::make_shared<RecordingSink>();
    std::string printed;
    backend.inspect = [&](Application& app) {
        app.events().set_page_sink(sink);
        ::testing::internal::CaptureStdout();
        // The four launches have no URL, a foreign scheme, one good URL, and a good URL with an
        // extra argument. Only the third meets the rule of exactly one argument.
        on_second_instance(app, {"/usr/bin/wrenfold"}, "/home");
        on_second_instance(app, {"/usr/bin/wrenfold", "https://example.com/"}, "/home");
        on_second_instance(app, {"/usr/bin/wrenfold", "quorvanewrenfold://signin?code=c&state=s"},
                           "/");
        on_second_instance(app, {"/usr/bin/wrenfold", "quorvanewrenfold://signin", "x"}, "/");
        printed = ::testing::internal::GetCapturedStdout();
    };
    StartupOptions options;
    options.arguments = {"/usr/bin/wrenfold", "quorvanewrenfold://first"};
    EXPECT_EQ(run_application(backend, options), 0);

    // Only the third launch sends an event; the first launch's own URL went out before any page.
    ASSERT_EQ(sink->seen.size(), 1u);
    EXPECT_EQ(sink->seen[0].first, "deep-link://new-url");
    // The page gets the whole URL with code and state, since it needs them to finish the sign-in;
    // the printed text below shows the same URL cut before the query.
    EXPECT_EQ(sink->seen[0].second, Json::array({"quorvanewrenfold://signin?code=c&state=s"}));
    // For the third launch the "deep link URLs" line comes before the "new app instance" line, so
    // the event has to be sent before that message is printed. Changing that order breaks this
    // comparison.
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
    // Four launches give four focus requests, so focus does not depend on a URL having been
    // passed.
    EXPECT_EQ(backend.focused.size(), 4u);
}

TEST(SetupHook, GetCurrentAnswersTheOpenedUrl) {
    ScriptedBackend backend;
    Json current;
    backend.inspect = [&](Application& app) {
        // The answer is written to `current` by reference and read after run_application returns,
        // so the call has to be answered during the run.
        app.handle_call(CommandCall{"plugin:deep-link|get_current", Json::object(), "main"},
                        Responder([&](CallOutcome outcome) { current = outcome.value; }));
    };
    StartupOptions options;
    options.arguments = {"/usr/bin/wrenfold", "quorvanewrenfold://signin?code=c"};
    run_application(backend, options);
    // A single URL is still answered as an array, with its query kept.
    EXPECT_EQ(current, Json::array({"quorvanewrenfold://signin?code=c"}));
}

}  // namespace
