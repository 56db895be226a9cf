/*
 * Checks which paths a file scope built from the compiled grant lets through. SetUp lays out a
 * small tree in a temporary folder, and scope() maps the grant's folder patterns onto that tree
 * through FolderPaths. The tests then ask for paths inside, beside and below the granted folders,
 * partly through links and ".." parts, and look at both the verdict and the path that comes back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "shell/permissions/fs_scope.h"
#include "shell/permissions/resolved_grant.h"
#include "test_paths.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// Parent folders are created first, because opening a file for writing does not create them. SetUp
// relies on this to bring the data and assets folders into being before it puts links there.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class FsScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = temp.path() / "data/com.quorvane.wrenfold";
        assets = temp.path() / "resources/assets";
        write(data / "snapshot.json", "{}");
        write(data / "sub/deeper.json", "{}");
        write(assets / "shaderball.png", "png");
        write(assets / "nested/x.png", "png");
        // This folder's name begins with the whole name of the data folder, so a check that merely
        // compared leading characters would let its file through.
        write(temp.path() / "data/com.quorvane.wrenfold-evil/steal.txt", "secret");
        write(temp.path() / "outside.txt", "secret");
        // The link itself lies directly in a granted folder but leads out of it, so the verdict
        // has to follow the target.
        fs::create_symlink(temp.path() / "outside.txt", data / "link-out.txt");
        fs::create_symlink(data / "sub", data / "link-dir");
        fs::create_symlink(data / "snapshot.json", data / "link-in.json");
    }

    FsScope scope() const {
        const ResolvedGrant& grant = compiled_grant();
        return FsScope::from_patterns(grant.fs_allow, grant.fs_deny, paths);
    }

    test::TempFolder temp;
    // Built from temp.path(), so it must stay declared after temp: members are initialised in the
    // order of their declaration.
    test::FolderPaths paths{temp.path()};
    fs::path data;
    fs::path assets;
};

TEST_F(FsScopeTest, AllowsOnlyFilesDirectlyInTheGrantedFolders) {
    const FsScope checker = scope();
    struct Case {
        fs::path path;
        bool allowed;
    };
    // The granted patterns end in a single star, which covers one level: "sub" matches as an
    // entry, "sub/deeper.json" does not. Links and ".." are judged by where they lead, so
    // "sub/../snapshot.json" passes and "link-dir/deeper.json" fails. A file that does not exist
    // yet can pass, and a relative path is refused.
    const Case cases[] = {
        {data / "snapshot.json", true},
        {data / "not-yet-written.json", true},
        {assets / "shaderball.png", true},
        {data / "sub/../snapshot.json", true},
        {data / "link-in.json", true},  // a link that stays inside
        {data, false},
        {data / "sub", true},  // the folder itself is an entry of the data folder
        {data / "sub/deeper.json", false},
        {data / "link-dir/deeper.json", false},
        {data / "../outside.txt", false},
        {data / ".." / ".." / "outside.txt", false},
        {data / "link-out.txt", false},
        {temp.path() / "data/com.quorvane.wrenfold-evil/steal.txt", false},
        {temp.path() / "data/com.quorvane.wrenfold/../com.quorvane.wrenfold-evil/steal.txt", false},
        {assets / "nested/x.png", false},
        {temp.path() / "resources/other.png", false},
        {temp.path() / "outside.txt", false},
        {"relative/snapshot.json", false},
        {"/etc/passwd", false},
    };
    for (const Case& c : cases) {
        Result<fs::path> checked = checker.check(c.path);
        EXPECT_EQ(checked.ok(), c.allowed) << c.path;
        if (!c.allowed && !checked.ok()) {
            EXPECT_EQ(checked.error_text(), "forbidden path: " + c.path.string());
        }
    }
}

TEST_F(FsScopeTest, AnswersTheCanonicalPath) {
    Result<fs::path> checked = scope().check(data / "link-in.json");
    ASSERT_TRUE(checked.ok());
    // The expected side is made canonical as well, since the temporary folder may itself be
    // reached through a link.
    EXPECT_EQ(*checked, fs::canonical(data / "snapshot.json"));
}

}  // namespace
}  // namespace wf
