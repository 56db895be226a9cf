/*
 * Checks how asset paths are tested for existence and how a path is turned into the folder that a
 * file browser opens. The fixture lays out a real file, its folder, a link to the file and a
 * dangling link in a temporary folder. The checks on them go through the file system, while a
 * recording revealer takes the place of the desktop and keeps the folders it is handed. The parent
 * and separator rules are checked on text alone, so Windows paths can be tested on any platform.
 */
#include "library/files/file_checks.h"
#include "library/files/folder_reveal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/recording_revealer.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

using test::RecordingRevealer;

class FileChecksTest : public testing::Test {
protected:
    FileChecksTest() {
        fs::create_directories(folder_);
        std::ofstream(file_) << "png";
        fs::create_symlink(file_, link_);
        // The target is not created, so a check that follows links finds nothing here even though
        // the link itself exists.
        fs::create_symlink(temp_.path() / "gone", dangling_);
    }
    AssetContent content(const fs::path& path) { return AssetContent{path.string(), "png"}; }

    test::TempFolder temp_;
    // Members are initialized in declaration order and these build on one another, so temp_ must
    // stay first and folder_ before file_.
    fs::path folder_ = temp_.path() / "models" / "Oak";
    fs::path file_ = folder_ / "oak.png";
    fs::path link_ = temp_.path() / "link.png";
    fs::path dangling_ = temp_.path() / "dangling.png";
};

TEST_F(FileChecksTest, EveryPathMustExistAndTheFirstMissingOneIsNamed) {
    EXPECT_TRUE(check_file_paths_exist({}).ok());
    // A folder and a link that resolves count as existing just as a plain file does.
    EXPECT_TRUE(check_file_paths_exist({content(file_), content(folder_), content(link_)}).ok());

    const fs::path missing1 = temp_.path() / "missing1.png";
    const fs::path missing2 = temp_.path() / "missing2.png";
    // Two paths are missing and the error names missing1, so the order of the list decides which
    // one is reported.
    EXPECT_EQ(
        check_file_paths_exist({content(file_), content(missing1), content(missing2)}).error_text(),
        "File does not exist: " + missing1.string());
    EXPECT_EQ(check_file_paths_exist({content(dangling_)}).error_text(),
              "File does not exist: " + dangling_.string());
    EXPECT_EQ(check_file_paths_exist({AssetContent{"", ""}}).error_text(), "File does not exist: ");
}

TEST_F(FileChecksTest, TheFileBrowserOpensTheFolderOfAFileOrTheFolderItself) {
    struct Case {
        std::string path;
        std::string folder;
    };
    const Case cases[] = {
        {file_.string(), folder_.string()},
        {folder_.string(), folder_.string()},
        {folder_.string() + "/", folder_.string() + "/"},
        // A link to a file opens the folder that holds the link, not its target's.
        {link_.string(), temp_.path().string()},
    };
    for (const Case& test_case : cases) {
        // A fresh revealer for each case, so the comparison also proves that exactly one folder
        // was handed over.
        RecordingRevealer revealer;
        ASSERT_TRUE(show_in_file_browser(test_case.path, revealer).ok()) << test_case.path;
        EXPECT_EQ(revealer.folders, std::vector<std::string>{test_case.folder}) << test_case.path;
    }
}

TEST_F(FileChecksTest, AMissingPathIsReportedAndNothingIsStarted) {
    for (const fs::path& path : {temp_.path() / "missing", dangling_}) {
        RecordingRevealer revealer;
        EXPECT_EQ(show_in_file_browser(path.string(), revealer).error_text(), kAssetNotFoundText);
        // The path is checked before the revealer is called, so a failed check leaves no recorded
        // folder.
        EXPECT_TRUE(revealer.folders.empty());
    }
}

TEST_F(FileChecksTest, AFailedStartIsReported) {
    RecordingRevealer revealer;
    // The revealer's own text must come back after the fixed prefix.
    revealer.failure = make_error("No such file or directory (os error 2)");
    EXPECT_EQ(show_in_file_browser(file_.string(), revealer).error_text(),
              "Failed to open File Explorer: No such file or directory (os error 2)");
}

TEST(ParentFolderTest, ParentsByPathSyntax) {
    struct Case {
        std::string_view path;
        PathStyle style;
        std::optional<std::string> parent;
    };
    // A separator at the end is ignored, and those between the parent and the last name are
    // dropped while earlier doubled ones stay: "/lib//Oak//oak.png" gives "/lib//Oak". A root
    // keeps its separator as a parent but has no parent itself, nor does a bare name. In the Posix
    // style a backslash is an ordinary character of a name.
    const Case cases[] = {
        {"C:/Lib/models/Oak/oak.png", PathStyle::Windows, "C:/Lib/models/Oak"},
        {"C:\\Lib\\Oak\\oak.png", PathStyle::Windows, "C:\\Lib\\Oak"},
        {"C:\\Lib\\Oak\\oak.png\\", PathStyle::Windows, "C:\\Lib\\Oak"},
        {"C:\\oak.png", PathStyle::Windows, "C:\\"},
        {"C:\\", PathStyle::Windows, std::nullopt},
        {"/lib/Oak/oak.png", PathStyle::Posix, "/lib/Oak"},
        {"/lib//Oak//oak.png", PathStyle::Posix, "/lib//Oak"},
        {"/oak.png", PathStyle::Posix, "/"},
        {"/", PathStyle::Posix, std::nullopt},
        {"oak.png", PathStyle::Posix, std::nullopt},
        {"/lib/a\\b.png", PathStyle::Posix, "/lib"},
    };
    for (const Case& test_case : cases)
        EXPECT_EQ(parent_folder_path(test_case.path, test_case.style), test_case.parent)
            << test_case.path;
}

TEST(ParentFolderTest, TheWindowsFolderTextUsesBackslashesOnly) {
    // The parent step above keeps forward slashes, so this later step is what converts them. A
    // separator at the end is converted too, not removed.
    EXPECT_EQ(file_browser_folder_text("C:/Lib/models/Oak", PathStyle::Windows),
              "C:\\Lib\\models\\Oak");
    EXPECT_EQ(file_browser_folder_text("C:/My Assets/Oak/", PathStyle::Windows),
              "C:\\My Assets\\Oak\\");
    EXPECT_EQ(file_browser_folder_text("/lib/Oak", PathStyle::Posix), "/lib/Oak");
}

}  // namespace
}  // namespace wf
