/*
 * Runs `walk_directory_tree` over small trees built on disk and checks which paths the visitor
 * gets and in what order. The helper `walk` collects the paths and expects success; the tests of
 * failing visitors call the function directly because they need its status. A link is followed
 * when it is the start, but below the start it is only reported. Worker threads may read listings
 * ahead, and a walk without them serves as the reference for the order.
 */
#include "library/scan/directory_walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/scan/scan_workers.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using testing::UnorderedElementsAre;

// Without workers the walk stays on the calling thread. The visitor appends to `seen` with no
// lock, so it must not be called from several threads at once.
std::vector<std::string> walk(const std::string& start, ScanWorkers* workers = nullptr) {
    std::vector<std::string> seen;
    EXPECT_TRUE(walk_directory_tree(
                    start,
                    [&](const std::string& path, std::string_view) -> Status {
                        seen.push_back(path);
                        return {};
                    },
                    workers)
                    .ok());
    return seen;
}

TEST(DirectoryWalkTest, EachFolderIsFollowedByItsEntriesAndLinksBelowAreNotEntered) {
    test::TempFolder temp;
    const fs::path root = temp.path() / "root";
    fs::create_directories(root / "a" / "deep");
    fs::create_directories(root / ".dot");
    std::ofstream(root / "a" / "deep" / "f");
    fs::create_directories(temp.path() / "outside" / "x");
    // The target lies outside `root` and has a folder "x" in it. If the link were entered,
    // "link/x" would show up among the visited paths.
    fs::create_directory_symlink(temp.path() / "outside", root / "link");

    const std::string r = root.string();
    const std::vector<std::string> seen = walk(r);
    // The order of entries within a folder is up to the file system, so only the set is compared
    // here. What the walk itself guarantees is checked separately below.
    EXPECT_THAT(seen, UnorderedElementsAre(r, r + "/a", r + "/a/deep", r + "/a/deep/f", r + "/.dot",
                                           r + "/link"));
    ASSERT_EQ(seen.front(), r);
    // Depth first: "a" is followed at once by its whole subtree.
    const auto a = std::find(seen.begin(), seen.end(), r + "/a") - seen.begin();
    // "a" and "deep" have one entry each, so these positions are fixed whatever order the siblings
    // of "a" come in.
    EXPECT_EQ(seen[a + 1], r + "/a/deep");
    EXPECT_EQ(seen[a + 2], r + "/a/deep/f");
}

TEST(DirectoryWalkTest, TheStartIsEnteredThroughALinkAndAMissingStartGivesNothing) {
    test::TempFolder temp;
    fs::create_directories(temp.path() / "real");
    std::ofstream(temp.path() / "real" / "f");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "start");
    const std::string start = (temp.path() / "start").string();
    // The paths keep the name of the link; they are not resolved to "real".
    EXPECT_THAT(walk(start), UnorderedElementsAre(start, start + "/f"));
    // A missing start counts as an empty walk and not as an error: `walk` also expects an ok
    // status.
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
    // The visitor's own error comes back unchanged. The count of 1 shows that the start is visited
    // before its entries and that nothing follows the failure.
    EXPECT_EQ(walked.error_text(), "stop");
    EXPECT_EQ(visits, 1);
}

TEST(DirectoryWalkTest, ListingsReadAheadOnWorkersGiveTheOrderOfTheWalkOnOneThread) {
    test::TempFolder temp;
    const fs::path root = temp.path() / "root";
    // Spreads 400 folders and 400 files over 9 branches at depths of 0 to 4. For example, i = 13
    // gives "4/d0/d1/d2/f13" with "file13" next to it.
    for (int i = 0; i < 400; ++i) {
        fs::path folder = root / std::to_string(i % 9);
        for (int depth = 0; depth < i % 5; ++depth) folder /= "d" + std::to_string(depth);
        fs::create_directories(folder / ("f" + std::to_string(i)));
        std::ofstream(folder / ("file" + std::to_string(i)));
    }
    fs::create_directory_symlink(root / "0", root / "1" / "link");
    const std::vector<std::string> alone = walk(root.string());
    // The 400 folders and 400 files alone make 800 paths, and the root and the branches come on
    // top. A smaller number would mean the tree was not walked completely and the comparison
    // proves little.
    ASSERT_GT(alone.size(), 800u);
    for (const size_t threads : {size_t{1}, size_t{4}, size_t{8}}) {
        auto workers = ScanWorkers::start(threads);
        ASSERT_TRUE(workers.ok()) << workers.error_text();
        // The sequences must be equal element by element, not just as sets. Comparing inside
        // `EXPECT_TRUE` keeps a failure from printing hundreds of paths.
        EXPECT_TRUE(walk(root.string(), workers->get()) == alone) << threads << " threads";
    }
}

TEST(DirectoryWalkTest, AVisitorFailureWithListingsStillAheadStopsTheWalk) {
    test::TempFolder temp;
    for (int i = 0; i < 50; ++i) fs::create_directories(temp.path() / std::to_string(i) / "x");
    // Declared after `temp`, so the workers are destroyed before the folder they may still be
    // reading is removed.
    auto workers = ScanWorkers::start(4);
    ASSERT_TRUE(workers.ok()) << workers.error_text();
    int visits = 0;
    Status walked = walk_directory_tree(
        temp.path().string(),
        [&](const std::string&, std::string_view) {
            // Fails on the third visit, when most of the 50 folders are still to come. Listings
            // that are already under way must neither lead to a fourth visit nor replace the
            // visitor's error.
            return ++visits == 3 ? Status(make_error("stop")) : Status{};
        },
        workers->get());
    EXPECT_EQ(walked.error_text(), "stop");
    EXPECT_EQ(visits, 3);
}

}  // namespace
}  // namespace wf
