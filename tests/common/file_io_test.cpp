/*
 * Checks reading, writing and atomic replacement of files against a real temporary folder that
 * each test makes for itself. The helpers prepare and inspect files through standard streams and
 * directory iteration, so the functions under test are not used to check themselves. Failures are
 * provoked with real system errors, and the expected texts are Linux descriptions followed by the
 * errno value.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// A missing file also gives an empty string, so comparing with "" does not prove that the file
// exists.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path& path, std::string_view text) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to compare reliably.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReadWholeFile, ReadsEveryByteAndReportsTheSystemsText) {
    test::TempFolder temp;
    // Larger than one read, with NULs and bytes that are not text.
    std::string bytes(200000, '\0');
    // 7 shares no factor with 256, so each run of 256 bytes holds every byte value once; i = 37
    // gives 259, stored as 3.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    write(temp.path() / "blob", bytes);
    write(temp.path() / "empty", "");

    EXPECT_EQ(read_whole_file(temp.path() / "blob").value(), bytes);
    EXPECT_EQ(read_whole_file(temp.path() / "empty").value(), "");
    EXPECT_EQ(read_whole_file(temp.path() / "missing").error_text(),
              "No such file or directory (os error 2)");
    EXPECT_EQ(read_whole_file(temp.path()).error_text(), "Is a directory (os error 21)");
}

TEST(WriteAll, ReportsAFailedWrite) {
    test::TempFolder temp;
    write(temp.path() / "file", "x");
    // Opening read-only succeeds, so the failure comes from the write itself: EBADF, 9.
    const int fd = ::open((temp.path() / "file").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write_all(fd, "abc").error_text(), "Bad file descriptor (os error 9)");
    ::close(fd);
}

TEST(ReplaceFile, ReplacesTheContentAndLeavesNoTemporaryFile) {
    test::TempFolder temp;
    const fs::path file = temp.path() / "prefs.json";
    ASSERT_TRUE(replace_file(file, "first").ok());
    // The first call had no file to replace; this one must overwrite an existing file.
    ASSERT_TRUE(replace_file(file, "second").ok());
    EXPECT_EQ(contents(file), "second");
    EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"prefs.json"});
}

TEST(ReplaceFile, KeepsASymbolicLinkAndReplacesItsTarget) {
    test::TempFolder temp;
    fs::create_directory(temp.path() / "dotfiles");
    write(temp.path() / "dotfiles" / "real.json", "old");
    fs::create_symlink(temp.path() / "dotfiles" / "real.json", temp.path() / "link.json");

    ASSERT_TRUE(replace_file(temp.path() / "link.json", "new").ok());
    // Renaming straight onto link.json would turn the link into a regular file and leave real.json
    // at "old".
    EXPECT_TRUE(fs::is_symlink(temp.path() / "link.json"));
    EXPECT_EQ(contents(temp.path() / "dotfiles" / "real.json"), "new");
}

TEST(ReplaceFile, ALeftoverTemporaryLinkIsReplacedNotWrittenThrough) {
    test::TempFolder temp;
    write(temp.path() / "victim", "untouched");
    // Has to equal the temporary name that replace_file picks, or the link is never met; process
    // 123 gives ".prefs.json.123.tmp".
    const std::string leftover = ".prefs.json." + std::to_string(::getpid()) + ".tmp";
    fs::create_symlink(temp.path() / "victim", temp.path() / leftover);

    ASSERT_TRUE(replace_file(temp.path() / "prefs.json", "saved").ok());
    EXPECT_EQ(contents(temp.path() / "victim"), "untouched");
    EXPECT_EQ(contents(temp.path() / "prefs.json"), "saved");
    // symlink_status looks at the link itself instead of following it to the victim.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.path() / leftover)));
}

TEST(WriteThenRename, AFailureReportsTheSystemsTextAndRemovesTheTemporaryFile) {
    test::TempFolder temp;
    const fs::path destination = temp.path() / "taken";
    // A file cannot be renamed over a directory, so the temporary file is written first and only
    // the rename fails.
    fs::create_directories(destination / "inside");
    const fs::path temporary = temp.path() / "taken.tmp";

    EXPECT_EQ(write_then_rename(temporary, destination, "bytes").error_text(),
              "Is a directory (os error 21)");
    EXPECT_FALSE(fs::exists(temporary));
    // Here the parent folder is missing, so the temporary file cannot even be created.
    EXPECT_EQ(write_then_rename(temp.path() / "gone" / "x.tmp", temp.path() / "gone" / "x", "b")
                  .error_text(),
              "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace wf
