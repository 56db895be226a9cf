// Under wine: the folder that Explorer is given, from real files and folders, paths in UTF-8
// with either separator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "library/files/folder_reveal.h"
#include "library/path_text/path_text.h"
#include "support/recording_revealer.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

using test::RecordingRevealer;

// u8string gives UTF-8 whatever narrow encoding string() would use. Its characters are char8_t in
// C++20, so they are copied into a plain string.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class FolderRevealWindowsTest : public testing::Test {
protected:
    FolderRevealWindowsTest() {
        // The folder has a fixed name, so leftovers of an interrupted run are cleared first.
        fs::remove_all(root_);
        fs::create_directories(asset_);
        std::ofstream(asset_ / "oak.png") << "png";
    }
    ~FolderRevealWindowsTest() override {
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        fs::remove_all(root_, ignored);
    }

    fs::path root_ = fs::temp_directory_path() / "wrenfold-reveal-test";
    // The u8 literals make the path read these names as UTF-8 rather than in the system's code
    // page. root_ must be declared first.
    fs::path asset_ = root_ / u8"My Assets" / u8"Öl";
};

TEST_F(FolderRevealWindowsTest, AFileOpensItsFolderWrittenWithBackslashes) {
    std::string forward = utf8(asset_ / "oak.png");
    // The path is built with backslashes, so this makes the input differ from the expected folder
    // in its separators.
    std::replace(forward.begin(), forward.end(), '\\', '/');
    RecordingRevealer revealer;
    ASSERT_TRUE(show_in_file_browser(forward, revealer).ok());
    ASSERT_EQ(revealer.folders.size(), 1u);
    EXPECT_EQ(revealer.folders[0], utf8(asset_));
    EXPECT_EQ(revealer.folders[0].find('/'), std::string::npos);
}

TEST_F(FolderRevealWindowsTest, AFolderOpensItselfAndAMissingPathStartsNothing) {
    RecordingRevealer revealer;
    ASSERT_TRUE(show_in_file_browser(utf8(asset_) + "\\", revealer).ok());
    // A separator at the end of a folder is kept.
    EXPECT_EQ(revealer.folders, std::vector<std::string>{utf8(asset_) + "\\"});

    RecordingRevealer unused;
    EXPECT_EQ(show_in_file_browser(utf8(asset_ / "gone.png"), unused).error_text(),
              kAssetNotFoundText);
    EXPECT_TRUE(unused.folders.empty());
}

TEST_F(FolderRevealWindowsTest, PathsJoinWithBackslashes) {
    EXPECT_EQ(join_path("D:\\Lib", "models"), "D:\\Lib\\models");
    // A separator at the end is reused and not doubled, and slashes already in the path are not
    // converted.
    EXPECT_EQ(join_path("D:/Lib/", "models"), "D:/Lib/models");
    EXPECT_TRUE(path_exists(utf8(asset_)));
    EXPECT_FALSE(path_exists(""));
}

}  // namespace
}  // namespace wf
