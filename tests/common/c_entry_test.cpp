// The entry filter of C callbacks: nothing thrown leaves it, one line names the callback, and the
// failure handler hears the text a waiting call is answered with.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/c_entry.h"

namespace {

TEST(EnterFromC, CatchesReportsOneLineAndHandsOnTheText) {
    struct Case {
        const char* what;
        std::function<int()> body;
        int returned;
        std::optional<std::string> failure;  // the text on_failure hears
    };
    const Case cases[] = {
        {"returns", [] { return 7; }, 7, std::nullopt},
        {"throws a std::exception", []() -> int { throw std::runtime_error("boom"); }, -1,
         "internal error: boom"},
        {"throws something else", []() -> int { throw 42; }, -1, "internal error"},
        {"std::stoul on a bad number", [] { return static_cast<int>(std::stoul("x")); }, -1,
         "internal error: stoul"},
    };
    for (const Case& c : cases) {
        // Starts empty for each case, so a handler that is not called compares equal to
        // std::nullopt.
        std::optional<std::string> heard;
        ::testing::internal::CaptureStderr();
        // The -1 is the fallback returned when the body throws; the first case must give its own 7
        // instead.
        const int returned = wf::enter_from_c_returning(
            "menu action", -1, c.body, [&](const std::string& text) { heard = text; });
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(returned, c.returned) << c.what;
        EXPECT_EQ(heard, c.failure) << c.what;
        // Compared as a whole, so an extra line or a missing newline fails: "boom" must print
        // "menu action: internal error: boom" and a newline, and a normal return must print
        // nothing.
        EXPECT_EQ(printed, c.failure ? "menu action: " + *c.failure + "\n" : "") << c.what;
    }
}

TEST(EnterFromC, AFailingFailureHandlerStaysInside) {
    ::testing::internal::CaptureStderr();
    wf::enter_from_c(
        "page call", [] { throw std::runtime_error("first"); },
        [](const std::string&) { throw std::runtime_error("second"); });
    // Only the body's exception is printed; the one thrown by the handler neither escapes nor adds
    // a line.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "page call: internal error: first\n");
}

}  // namespace
