/*
 * Pins the path helpers to literal inputs, with `path_exists` and `path_kind` also asking the real
 * file system about the root folder.
 */
#include "library/path_text/path_text.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

TEST(LibraryPathsTest, JoinAddsOneSeparatorOnlyWhenMissing) {
    EXPECT_EQ(join_path("/lib", "models"), "/lib/models");
    EXPECT_EQ(join_path("/lib/", "models"), "/lib/models");
    // An empty folder gets a separator too, so the result is the rooted "/models" and not the
    // relative "models".
    EXPECT_EQ(join_path("", "models"), "/models");
    // A separator inside the name is left as it is.
    EXPECT_EQ(join_path("/lib", "a/b"), "/lib/a/b");
}

TEST(LibraryPathsTest, LastComponentIgnoresTrailingSeparators) {
    const std::pair<std::string_view, std::string_view> cases[] = {{"/lib/textures", "textures"},
                                                                   {"/lib/textures/", "textures"},
                                                                   {"textures", "textures"},
                                                                   {"/", ""},
                                                                   {"", ""},
                                                                   {"/lib//x//", "x"}};
    // Streaming the path names the failing row, since the rows share one line.
    for (const auto& [path, expected] : cases) EXPECT_EQ(last_component(path), expected) << path;
}

TEST(LibraryPathsTest, PathTextIsEmptyWhenNotUtf8) {
    EXPECT_EQ(path_as_text("/lib/Öl"), "/lib/Öl");
    // The byte 0xff cannot occur in UTF-8. One such byte empties the whole text; the valid "/lib/"
    // before it is not kept.
    EXPECT_EQ(path_as_text("/lib/\xff"), "");
}

TEST(LibraryPathsTest, MalformedPathsCountAsMissing) {
    EXPECT_FALSE(path_exists(""));
    // The explicit length 7 keeps the null byte and the "/x" behind it in the string. Cut at the
    // null, the path would read "/tmp", a folder that usually exists.
    EXPECT_FALSE(path_exists(std::string("/tmp\0/x", 7)));
    EXPECT_TRUE(path_exists("/"));
    EXPECT_EQ(path_kind("/"), PathKind::Folder);
}

}  // namespace
}  // namespace wf
