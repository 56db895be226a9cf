// Under wine: the command line that starts Explorer parses back, with the system's own parser,
// into exactly the arguments given.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <gtest/gtest.h>

#include "library/files/windows/windows_process_launcher.h"
#include "library/files/windows_command_line.h"

namespace wf {
namespace {

// Converts UTF-8 in two calls, the first only to learn the length. Passing -1 counts the
// terminating null as well, so "ab" gives 3 and the last resize cuts the result back to 2.
std::wstring to_wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

std::vector<std::wstring> parse_with_system(const std::string& command_line) {
    int count = 0;
    // The array and its strings are one block from the system, so they are copied into the vector
    // before LocalFree releases it.
    LPWSTR* parsed = CommandLineToArgvW(to_wide(command_line).c_str(), &count);
    std::vector<std::wstring> arguments(parsed, parsed + count);
    LocalFree(parsed);
    return arguments;
}

TEST(ExplorerLaunchTest, TheSystemParserGivesEveryArgumentBack) {
    const std::string program = explorer_program_path();
    for (const char* folder_text :
         {"C:\\Lib\\models\\Oak", "C:\\My Assets\\Oak", "C:\\My Assets\\Oak\\",
          "C:\\a \"quoted\" name", "C:\\Grüße\\Öl", "\\\\server\\share\\x y"}) {
        // The hard inputs are a backslash at the end, which would escape the closing quote if it
        // were not doubled, and quotes within the name.
        const std::string folder = folder_text;
        const std::vector<std::wstring> arguments =
            parse_with_system(windows_command_line(program, {folder}));
        // Stops here on a wrong count, since the lines below index both entries.
        ASSERT_EQ(arguments.size(), 2u) << folder;
        EXPECT_EQ(arguments[0], to_wide(program));
        EXPECT_EQ(arguments[1], to_wide(folder)) << folder;
    }
}

TEST(ExplorerLaunchTest, ExplorerIsTakenFromTheWindowsFolder) {
    const std::string program = explorer_program_path();
    // Position 1 means that exactly one character, the drive letter, stands before the colon.
    EXPECT_EQ(program.find(":\\"), 1u) << program;
    EXPECT_TRUE(program.ends_with("\\explorer.exe")) << program;
}

TEST(ExplorerLaunchTest, AProgramThatCannotStartIsReported) {
    WindowsProcessLauncher launcher;
    Status started = launcher.start_detached("C:\\no\\such\\program.exe", {"x"});
    ASSERT_FALSE(started.ok());
    // The system's message and number are left open; just the form of the text is checked.
    EXPECT_NE(started.error_text().find("(os error "), std::string::npos) << started.error_text();
}

}  // namespace
}  // namespace wf
