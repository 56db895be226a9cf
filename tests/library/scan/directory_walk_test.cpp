#include "library/scan/directory_walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using testing::UnorderedElementsAre;

std::vector<std::string> walk(const std::string& start) {
    std::vector<std::string> seen;
    EXPECT_TRUE(
        walk_directory_tree(start, [&](const std::string& path, std::string_view) -> Status {
            seen.push_back(path);
            return {};
        }).ok());
    return seen;
}

TEST(DirectoryWalkTest, EachFolderIsFollowedByItsEntriesAndLinksBelowAreNotEntered) {
    test::TempFolder temp;
    const fs::path root = temp.path() / "root";
    fs::create_directories(root / "a" / "deep");
    fs::create_directories(root / ".dot");
    std::ofstream(root / "a" / "deep" / "f");
    fs::create_directories(temp.path() / "outside" / "x");
    fs::create_directory_symlink(temp.path() / "outside", root / "link");

    const std::string r = root.string();
    const std::vector<std::string> seen = walk(r);
    EXPECT_THAT(seen, UnorderedElementsAre(r, r + "/a", r + "/a/deep", r + "/a/deep/f", r + "/.dot",
                                           r + "/link"));
    ASSERT_EQ(seen.front(), r);
    // Depth first: "a" is followed at once by its whole subtree.
    const auto a = std::find(seen.begin(), seen.end(), r + "/a") - seen.begin();
    EXPECT_EQ(seen[a + 1], r + "/a/deep");
    EXPECT_EQ(seen[a + 2], r + "/a/deep/f");
}

TEST(DirectoryWalkTest, TheStartIsEnteredThroughALinkAndAMissingStartGivesNothing) {
    test::TempFolder temp;
    fs::create_directories(temp.path() / "real");
    std::ofstream(temp.path() / "real" / "f");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "start");
    const std::string start = (temp.path() / "start").string();
    EXPECT_THAT(walk(start), UnorderedElementsAre(start, start + "/f"));
    EXPECT_TRUE(walk((temp.path() / "missing").string()).empty());
}

TEST(DirectoryWalkTest, AVisitorFailureStopsTheWalk) {
    test::TempFolder temp;
    fs::create_directories(temp.path() / "a");
    int visits = 0;
    Status walked =
        walk_directory_tree(temp.path().string(), [&](const std::string&, std::string_view) {
            ++visits;
            return Status(make_error("stop"));
        });
    EXPECT_EQ(walked.error_text(), "stop");
    EXPECT_EQ(visits, 1);
}

}  // namespace
}  // namespace wf
