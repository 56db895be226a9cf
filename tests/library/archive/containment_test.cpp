// Hostile archives: whatever an entry's name or a link planted in the destination says, nothing is
// written outside the destination.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "library/archive/extract_zip.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::build_zip;
using test::read_file;
using test::TempFolder;
using test::write_file;

// Every path below `root`, links not followed.
std::set<std::string> tree_of(const fs::path& root) {
    std::set<std::string> paths;
    // The iterator does not descend into links, but fs::relative resolves them, so a link whose
    // target exists is listed under the target's path.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
        paths.insert(fs::relative(it->path(), root).string());
    return paths;
}

// Keeps a folder with a known file beside the destination's parent, so that a climbing name has
// something real to hit: from dest/inner, "../../outside/victim.txt" is exactly that file.
class Containment : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(outside_);
        fs::create_directories(destination_);
        write_file(outside_ + "/victim.txt", "original");
    }

    // Extracts an archive of a harmless entry then `hostile`, and checks that only the
    // destination changed.
    void expect_refused(const std::string& hostile) {
        SCOPED_TRACE(hostile);
        // Taken on each call, after a test has planted its links, so those count as part of the
        // state before.
        const std::set<std::string> outside_before = tree_of(outside_);
        const std::set<std::string> root_before = root_entries();
        // The harmless entry comes first: finding it afterwards shows that extraction had started
        // and that the refusal leaves earlier entries in place.
        write_file(archive_, build_zip({{.name = "ok.txt", .data = "fine"},
                                        {.name = hostile, .data = "pwned"}}));
        auto result = extract_zip(archive_, destination_);
        // A failed ASSERT returns from this helper only; the caller's loop goes on to its next
        // name.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error_text(), "File cannot be extracted to destination file path");
        EXPECT_EQ(read_file(destination_ + "/ok.txt"), "fine");
        EXPECT_EQ(tree_of(outside_), outside_before);
        EXPECT_EQ(root_entries(), root_before);
        EXPECT_EQ(read_file(outside_ + "/victim.txt"), "original");
        // A file of that name already on the machine is no failure unless it holds the entry's
        // data.
        EXPECT_FALSE(fs::exists("/abs.txt") && read_file("/abs.txt") == "pwned");
    }

    // The temp root, outside the destination (the archive itself is allowed to be rewritten).
    std::set<std::string> root_entries() const {
        std::set<std::string> paths = tree_of(temp_.path());
        std::erase_if(paths, [](const std::string& path) {
            return path.rfind("dest", 0) == 0 || path == "asset.zip";
        });
        return paths;
    }

    // Must stay the first member: the paths below are initialized from it.
    TempFolder temp_;
    std::string outside_ = temp_ / "outside";
    std::string destination_ = temp_ / "dest/inner";
    std::string archive_ = temp_ / "asset.zip";
};

TEST_F(Containment, HostileNamesAreRefused) {
    // In "a/../../x.txt" the first ".." only undoes "a" and the second one leaves the destination,
    // so looking at the start of a name is not enough.
    for (const std::string& name : {
             std::string("../x.txt"),
             std::string("../../outside/victim.txt"),
             std::string("/abs.txt"),
             std::string("C:\\abs.txt"),
             std::string("C:foo.txt"),
             std::string("\\\\srv\\sh\\x.txt"),
             std::string("a/../../x.txt"),
             std::string("a\\..\\..\\x.txt"),
             std::string("\\abs.txt"),
             std::string("../outside/"),
             std::string("a/../../../outside/victim.txt"),
         })
        expect_refused(name);
}

TEST_F(Containment, LinksPlantedInTheDestinationAreNotFollowed) {
    fs::create_directory_symlink(outside_, destination_ + "/linked-folder");
    fs::create_symlink(outside_ + "/victim.txt", destination_ + "/linked-file.txt");
    // The target does not exist, so writing through this link would add new.txt to the outside
    // folder.
    fs::create_symlink(outside_ + "/new.txt", destination_ + "/dangling.txt");
    fs::create_directories(destination_ + "/real");
    // Resolved from the link's own folder, dest/inner/real, this leads to dest. So
    // "real/up/inner/x" leaves the destination and comes back into it, and is still to be refused.
    fs::create_directory_symlink("../..", destination_ + "/real/up");
    for (const char* name :
         {"linked-folder/x.txt", "linked-folder/victim.txt", "linked-file.txt", "dangling.txt",
          "real/up/x.txt", "linked-folder/sub/", "real/up/inner/x"})
        expect_refused(name);
    // The refused entry must not have replaced the link with a file either.
    EXPECT_TRUE(fs::is_symlink(destination_ + "/linked-file.txt"));
}

// The name is built with its length, 14, because a plain literal would end at the NUL and leave
// just "a".
TEST_F(Containment, ANulInAStoredNameStaysInside) {
    // The reader turns a NUL inside a stored name into a blank; the name stays below the
    // destination.
    write_file(archive_, build_zip({{.name = std::string("a\0/../../x.txt", 14), .data = "n"}}));
    auto result = extract_zip(archive_, destination_);
    EXPECT_EQ(tree_of(outside_), std::set<std::string>{"victim.txt"});
    EXPECT_FALSE(fs::exists(temp_ / "dest/x.txt"));
    // Refusal and success are both accepted; only the places written to matter.
    if (result.ok()) {
        for (const AssetContent& content : *result)
            EXPECT_EQ(content.file_path.rfind(destination_, 0), 0u);
    }
}

}  // namespace
}  // namespace wf
