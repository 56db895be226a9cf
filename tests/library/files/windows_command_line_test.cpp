/*
 * Checks how arguments are quoted for a Windows command line and how a program and its arguments
 * are joined into one.
 */
#include "library/files/windows_command_line.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

TEST(WindowsCommandLineTest, QuotesOnlyWhatNeedsQuotingAndEscapesQuotes) {
    // Backslashes are doubled only before a quote: one backslash and a quote become three
    // backslashes and a quote. A closing quote counts as well, hence the two at the end of the
    // third case.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"C:\\Lib\\models\\Oak", "C:\\Lib\\models\\Oak"},
        {"C:\\My Assets\\Oak", "\"C:\\My Assets\\Oak\""},
        {"C:\\My Assets\\Oak\\", "\"C:\\My Assets\\Oak\\\\\""},
        {"", "\"\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "a\\\\\\\"b"},
        {"\\\\server\\share", "\\\\server\\share"},
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(quote_windows_argument(argument), quoted) << argument;
}

TEST(WindowsCommandLineTest, TheProgramIsQuotedAndArgumentsFollow) {
    // The program is quoted even without a space in it, unlike an argument.
    EXPECT_EQ(windows_command_line("C:\\Windows\\explorer.exe", {"C:\\My Assets\\Oak"}),
              "\"C:\\Windows\\explorer.exe\" \"C:\\My Assets\\Oak\"");
}

}  // namespace
}  // namespace wf
