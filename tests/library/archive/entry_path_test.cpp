/*
 * Checks how the name of an archive entry becomes a path, using tables of literal names.
 * contained_entry_components splits a name into folder and file names or refuses it,
 * join_target_path puts such a list below a destination, and file_extension_of reads the extension
 * from a full path.
 */
#include "library/archive/entry_path.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

using Components = std::vector<std::string>;

// An empty list still counts as success: "a/.." goes one down and one up and so names the
// destination itself, while a refusal has no value at all.
TEST(EntryPath, ContainedNamesResolveBelowTheDestination) {
    const std::vector<std::pair<std::string, Components>> cases{
        {"wood.png", {"wood.png"}},
        {"maps/wood.png", {"maps", "wood.png"}},
        {"maps\\wood.png", {"maps", "wood.png"}},
        {"a/../b.png", {"b.png"}},
        {"a\\..\\b.png", {"b.png"}},
        {"./a//b/./c", {"a", "b", "c"}},
        {"maps/", {"maps"}},
        {"a/C:foo", {"a", "C:foo"}},
        {"a/..", {}},
        {"", {}},
    };
    for (const auto& [name, expected] : cases) {
        const auto components = contained_entry_components(name);
        ASSERT_TRUE(components.has_value()) << name;
        EXPECT_EQ(*components, expected) << name;
    }
}

TEST(EntryPath, NamesThatCouldLeaveTheDestinationAreRefused) {
    // The name with a NUL is built with its length of 3, since the bare literal would end at the
    // NUL and become the plain name a. In a/b/../../../x two steps down and three up end one level
    // above the destination.
    const std::vector<std::string> hostile{
        "../x",           "..",
        "/abs",           "\\abs",
        "C:\\abs",        "C:/abs",
        "C:foo",          "c:",
        "\\\\srv\\sh\\x", "//srv/sh/x",
        "a/../../x",      "a\\..\\..\\x",
        "a/b/../../../x", std::string("a\0b", 3),
        "./../x",         "a/./../..",
    };
    for (const std::string& name : hostile)
        EXPECT_FALSE(contained_entry_components(name).has_value()) << name;
}

TEST(EntryPath, TargetPathsJoinWithOneSlash) {
    EXPECT_EQ(join_target_path("/lib/Oak", {"maps", "wood.png"}), "/lib/Oak/maps/wood.png");
    EXPECT_EQ(join_target_path("/lib/Oak/", {"wood.png"}), "/lib/Oak/wood.png");
    EXPECT_EQ(join_target_path("", {"wood.png"}), "wood.png");
    // A backslash is an ordinary character in a folder name here.
    EXPECT_EQ(join_target_path("/lib/Oak\\", {"wood.png"}), "/lib/Oak\\/wood.png");
}

// A leading dot starts no extension, and a dot in a folder name does not count.
TEST(EntryPath, ExtensionIsTheTextAfterTheLastDotOfTheLastComponent) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/lib/maps/wood.png", "png"},     {"/lib/README", ""},       {"/lib/.hidden", ""},
        {"/lib/model.tar.gz", "gz"},       {"/lib/Photo.JPG", "JPG"}, {"/lib/a.b/README", ""},
        {"C:\\Lib\\maps/wood.png", "png"}, {"C:\\Lib.x\\README", ""}, {"/lib/trailing.", ""},
    };
    for (const auto& [path, extension] : cases)
        EXPECT_EQ(file_extension_of(path), extension) << path;
}

}  // namespace
}  // namespace wf
