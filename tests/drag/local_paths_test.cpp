// Linux drag paths: canonical form through the file system, and file URIs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "drag/local_paths.h"

namespace wf::drag {
namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test runs going on at the same time out of each other's
// files.
TEST(LocalPaths, CanonicalResolvesLinksAndDotsAndReportsMissingPaths) {
    const fs::path root = fs::temp_directory_path() / ("wf-drag-" + std::to_string(::getpid()));
    fs::create_directories(root / "models/Oak");
    std::ofstream(root / "models/Oak/oak.fbx") << "x";
    fs::create_symlink(root / "models/Oak/oak.fbx", root / "link.fbx");
    // The expected path goes through fs::canonical too, because the temporary folder may itself
    // lie behind a link, and the path as built would then not match.
    const std::string real = fs::canonical(root / "models/Oak/oak.fbx").string();

    EXPECT_EQ(canonical_local_path((root / "models/./Oak/../Oak/oak.fbx").string()).value(), real);
    EXPECT_EQ(canonical_local_path((root / "link.fbx").string()).value(), real);
    auto missing = canonical_local_path((root / "missing.fbx").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), DragError::Kind::Io);
    EXPECT_EQ(missing.error().text(), "No such file or directory (os error 2)");
    fs::remove_all(root);
}

TEST(LocalPaths, FileUrisEscapeEverythingButUnreservedCharacters) {
    EXPECT_EQ(file_uri("/lib/models/Oak/oak_1-2.~fbx"), "file:///lib/models/Oak/oak_1-2.~fbx");
    // Escaping the percent sign itself (%25) keeps a name such as "c%d" from being read back as an
    // escape.
    EXPECT_EQ(file_uri("/lib/Oak Tree/a#b?c%d"), "file:///lib/Oak%20Tree/a%23b%3Fc%25d");
    // Escapes go by UTF-8 byte, not by character: Ü is the bytes C3 9C, so it gives two escapes,
    // while the n stays plain.
    EXPECT_EQ(file_uri("/lib/Ünï"), "file:///lib/%C3%9Cn%C3%AF");
    EXPECT_EQ(file_uri("/a\nb"), "file:///a%0Ab");
}

}  // namespace
}  // namespace wf::drag
