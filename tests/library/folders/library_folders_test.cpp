/*
 * Checks how a library root is chosen inside a folder and how its four type folders are made. A
 * chosen folder that already looks like a library becomes the root itself, otherwise a subfolder
 * of it does; the type folders are then created or reported as existing. The tests work on real
 * folders in a temporary place and capture standard output and error, since the printed lines are
 * part of what is checked. Failures are compared both as returned and as printed.
 */
#include "library/folders/library_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/path_text/path_text.h"
#include "support/temp_folder.h"
#include "support/text_lines.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::lines_of;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

struct Captured {
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Runs fn with both streams redirected and returns what it printed. Captures cannot be nested, as
// the framework allows one at a time for each stream. Results leave fn through variables that the
// lambda captures by reference.
template <typename Fn>
Captured capture(Fn&& fn) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fn();
    Captured captured;
    captured.out = lines_of(testing::internal::GetCapturedStdout());
    captured.err = lines_of(testing::internal::GetCapturedStderr());
    return captured;
}

// The temporary stream closes at the end of the statement, so the file is complete on return.
void touch(const fs::path& path) {
    std::ofstream(path) << "x";
}

class LibraryFoldersTest : public testing::Test {
protected:
    test::TempFolder temp_;
    // Only the path is made here. Tests that need the folder create it themselves, and the one
    // about a missing folder relies on its absence.
    std::string chosen_ = (temp_.path() / "Assets").string();
};

TEST_F(LibraryFoldersTest, AChosenFolderHoldingOneTypeFolderBecomesTheRoot) {
    fs::create_directories(fs::path(chosen_) / "hdris");
    // A placeholder value that the call inside the lambda replaces.
    Result<std::string> root("");
    const Captured lines = capture([&] { root = manage_subfolders(chosen_); });
    ASSERT_TRUE(root.ok()) << root.error_text();
    EXPECT_EQ(*root, chosen_);
    // One type folder is enough to make the chosen folder the root, and the other three are added.
    // The lines follow a fixed order, so the existing hdris is reported third.
    EXPECT_THAT(lines.out, ElementsAre("Created subfolder: " + chosen_ + "/models",
                                       "Created subfolder: " + chosen_ + "/materials",
                                       "Subfolder already exists: " + chosen_ + "/hdris",
                                       "Created subfolder: " + chosen_ + "/textures"));
    EXPECT_TRUE(lines.err.empty());
}

TEST_F(LibraryFoldersTest, WithoutATypeFolderTheRootIsQuorvaneAndStaysSoOnTheNextCall) {
    fs::create_directories(chosen_);
    const std::string root = chosen_ + "/Quorvane";
    Result<std::string> first("");
    const Captured first_lines = capture([&] { first = manage_subfolders(chosen_); });
    ASSERT_TRUE(first.ok()) << first.error_text();
    EXPECT_EQ(*first, root);
    EXPECT_THAT(first_lines.out, ElementsAre("Created root subfolder: " + root,
                                             "Created subfolder: " + root + "/models",
                                             "Created subfolder: " + root + "/materials",
                                             "Created subfolder: " + root + "/hdris",
                                             "Created subfolder: " + root + "/textures"));

    Result<std::string> second("");
    // The type folders now lie two levels below the chosen folder, which therefore still does not
    // match by itself. The same root is found again instead of a second one nested in it, and no
    // line for the root is printed.
    const Captured second_lines = capture([&] { second = manage_subfolders(chosen_); });
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, root);
    EXPECT_THAT(second_lines.out, ElementsAre("Subfolder already exists: " + root + "/models",
                                              "Subfolder already exists: " + root + "/materials",
                                              "Subfolder already exists: " + root + "/hdris",
                                              "Subfolder already exists: " + root + "/textures"));
}

TEST_F(LibraryFoldersTest, OnlyRealFoldersNamedExactlyMatch) {
    struct Case {
        const char* name;
        // Fills the chosen folder for one case; it is already created and empty when this is
        // called.
        std::function<void(const fs::path& chosen)> make;
        bool matches;
    };
    const Case cases[] = {
        {"wrong case", [](const fs::path& c) { fs::create_directories(c / "Models"); }, false},
        {"a file", [](const fs::path& c) { touch(c / "models"); }, false},
        {"a link to a folder",
         [](const fs::path& c) {
             // The target lies beside the chosen folder, so the link is the only entry found when
             // the folder is listed.
             fs::create_directories(c.parent_path() / "elsewhere");
             fs::create_directory_symlink(c.parent_path() / "elsewhere", c / "models");
         },
         false},
        {"two levels down", [](const fs::path& c) { fs::create_directories(c / "Old" / "models"); },
         false},
        {"a real folder", [](const fs::path& c) { fs::create_directories(c / "textures"); }, true},
    };
    for (const Case& test_case : cases) {
        // A new folder for each case, or the entries of earlier cases would still be there to
        // match.
        test::TempFolder temp;
        const fs::path chosen = temp.path() / "Assets";
        fs::create_directories(chosen);
        test_case.make(chosen);
        EXPECT_EQ(has_type_folder(chosen.string()), test_case.matches) << test_case.name;
    }
}

TEST_F(LibraryFoldersTest, TheChosenFolderMatchesByItsOwnNameButNotThroughALink) {
    const fs::path textures = temp_.path() / "textures";
    fs::create_directories(textures);
    // The folder is empty, so its own name alone makes it match; a separator at the end must not
    // hide that name.
    EXPECT_TRUE(has_type_folder(textures.string()));
    EXPECT_TRUE(has_type_folder(textures.string() + "/"));

    // A link named like a type folder does not match by its name, but the folder it points to
    // is listed.
    const fs::path plain = temp_.path() / "plain";
    fs::create_directories(plain);
    fs::create_directory_symlink(plain, temp_.path() / "models");
    EXPECT_FALSE(has_type_folder((temp_.path() / "models").string()));
    // With a slash at the end the system resolves the link even in a call meant to look at the
    // link itself. The answer must stay the same as without the slash.
    EXPECT_FALSE(has_type_folder((temp_.path() / "models").string() + "/"));
    // The link is still refused by name, but the folder behind it now holds a type folder, and
    // that is enough.
    fs::create_directories(plain / "hdris");
    EXPECT_TRUE(has_type_folder((temp_.path() / "models").string()));
}

TEST_F(LibraryFoldersTest, ATrailingSeparatorGivesNoDoubledSeparator) {
    fs::create_directories(chosen_);
    Result<std::string> root("");
    // The input ends in a slash, and joining must not add another before the name of the
    // subfolder.
    capture([&] { root = manage_subfolders(chosen_ + "/"); });
    ASSERT_TRUE(root.ok());
    EXPECT_EQ(*root, chosen_ + "/Quorvane");
}

TEST_F(LibraryFoldersTest, AMissingChosenFolderFailsWithoutCreatingAnything) {
    Result<std::string> root("");
    const Captured lines = capture([&] { root = manage_subfolders(chosen_); });
    ASSERT_FALSE(root.ok());
    // The root subfolder is made one level deep, so a missing parent is an error. This is unlike
    // create_subfolders, which makes the parents as well.
    const std::string expected = "Failed to create root subfolder " + chosen_ +
                                 "/Quorvane: No such file or directory (os error 2)";
    EXPECT_EQ(root.error_text(), expected);
    EXPECT_THAT(lines.err, ElementsAre(expected));
    EXPECT_FALSE(fs::exists(chosen_));
}

TEST_F(LibraryFoldersTest, CreateSubfoldersMakesTheBaseWithItsParents) {
    // None of the three levels exists yet. The base gets a single line for the whole path, not one
    // for each level.
    const std::string base = (temp_.path() / "A" / "B" / "Lib").string();
    Status created;
    const Captured lines = capture([&] { created = create_subfolders(base); });
    ASSERT_TRUE(created.ok()) << created.error_text();
    EXPECT_THAT(lines.out,
                ElementsAre("Created base path: " + base, "Created subfolder: " + base + "/models",
                            "Created subfolder: " + base + "/materials",
                            "Created subfolder: " + base + "/hdris",
                            "Created subfolder: " + base + "/textures"));
    // An existing base prints no base line.
    const Captured again = capture([&] { created = create_subfolders(base); });
    ASSERT_TRUE(created.ok());
    EXPECT_THAT(again.out[0], StartsWith("Subfolder already exists: "));
    // Four lines, one for each type folder, so there is no fifth for the base.
    EXPECT_EQ(again.out.size(), 4u);
}

TEST_F(LibraryFoldersTest, AFileWhereATypeFolderMustBeIsAFailure) {
    const std::string base = temp_.path().string();
    // materials is the second type folder, so the failure comes after models is made and before
    // hdris is tried.
    touch(temp_.path() / "materials");
    Status created;
    const Captured lines = capture([&] { created = create_subfolders(base); });
    ASSERT_FALSE(created.ok());
    const std::string expected =
        "Failed to create subfolder " + base + "/materials: File exists (os error 17)";
    EXPECT_EQ(created.error_text(), expected);
    EXPECT_THAT(lines.err, ElementsAre(expected));
    // The folders before it stay; the ones after it are not attempted.
    EXPECT_TRUE(fs::is_directory(temp_.path() / "models"));
    EXPECT_FALSE(fs::exists(temp_.path() / "hdris"));
}

TEST_F(LibraryFoldersTest, ADanglingLinkWhereATypeFolderMustBeIsAFailure) {
    // Following the link finds nothing, yet creating a folder at that name fails because the link
    // occupies it. So the error is that the file exists, not that it is missing.
    fs::create_symlink(temp_.path() / "gone", temp_.path() / "hdris");
    Status created;
    capture([&] { created = ensure_type_folders(temp_.path().string()); });
    ASSERT_FALSE(created.ok());
    EXPECT_THAT(created.error_text(), HasSubstr("/hdris: File exists (os error 17)"));
    // textures comes after hdris, and the work stops at the first failure.
    EXPECT_FALSE(fs::exists(temp_.path() / "textures"));
}

TEST_F(LibraryFoldersTest, ALinkToAFolderCountsAsAnExistingTypeFolder) {
    fs::create_directories(temp_.path() / "real");
    // Here a link is followed, whereas has_type_folder does not count one inside the chosen
    // folder. A library may therefore keep a type folder elsewhere once its root is settled.
    fs::create_directory_symlink(temp_.path() / "real", temp_.path() / "models");
    Status created;
    const Captured lines = capture([&] { created = ensure_type_folders(temp_.path().string()); });
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(lines.out[0], "Subfolder already exists: " + temp_.path().string() + "/models");
}

TEST_F(LibraryFoldersTest, ABaseThatCannotBeCreatedFails) {
    touch(temp_.path() / "file");
    // A plain file stands where a parent folder is needed, so the system answers that it is not a
    // directory.
    const std::string base = (temp_.path() / "file" / "Lib").string();
    Status created;
    const Captured lines = capture([&] { created = create_subfolders(base); });
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error_text(),
              "Failed to create base path " + base + ": Not a directory (os error 20)");
    EXPECT_THAT(lines.err, ElementsAre(created.error_text()));
}

TEST_F(LibraryFoldersTest, APathHoldingANulIsRefusedAndNothingIsCreated) {
    using namespace std::string_literals;
    // The s suffix keeps the length of the literal; as a plain C string it would end at the null
    // and add nothing to the path.
    const std::string chosen = chosen_ + "\0tail"s;
    Result<std::string> root("");
    // A system call reads a path up to the first null, so passing this one on would act on the
    // shorter path before it. The refusal has to come first.
    Captured lines = capture([&] { root = manage_subfolders(chosen); });
    ASSERT_FALSE(root.ok());
    EXPECT_EQ(root.error_text(), "Failed to create root subfolder " + chosen +
                                     "/Quorvane: Invalid argument (os error 22)");
    EXPECT_THAT(lines.err, ElementsAre(root.error_text()));

    Status created;
    lines = capture([&] { created = create_subfolders(chosen); });
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error_text(),
              "Failed to create base path " + chosen + ": Invalid argument (os error 22)");
    // Not even the line about a created base path may appear.
    EXPECT_TRUE(lines.out.empty());

    // A type folder joined to an existing root is refused the same way.
    fs::create_directories(chosen_);
    // The suffix here is the single null character, so cutting the joined path short would give
    // the existing root and hide the mistake.
    lines = capture([&] { created = ensure_type_folders(chosen_ + "\0"s); });
    ASSERT_FALSE(created.ok());
    EXPECT_THAT(created.error_text(), HasSubstr("/models: Invalid argument (os error 22)"));
    EXPECT_TRUE(fs::is_empty(chosen_));
    // Removes the folder made above, so that the last check shows that nothing was created beside
    // it by the earlier calls either.
    fs::remove(chosen_);
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

}  // namespace
}  // namespace wf
