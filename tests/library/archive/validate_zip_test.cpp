/*
 * Runs validate_zip on small files made in a temporary folder and compares its answer with the
 * exact text expected, an empty text standing for success.
 */
#include "library/archive/validate_zip.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

using test::build_zip;
using test::TempFolder;
using test::write_file;

TEST(ValidateZip, EachCheckAnswersItsText) {
    TempFolder temp;
    write_file(temp / "good.zip", build_zip({{.name = "a.txt", .data = "hello"}}));
    write_file(temp / "no-entries.zip", build_zip({}));
    write_file(temp / "text.txt", "this is not an archive, just some text\n");
    write_file(temp / "empty.zip", "");
    std::filesystem::create_directory(temp / "folder.zip");

    // The folder case carries the system's own text for error 21, which is Linux's EISDIR. An
    // empty file and a text file get the same answer, while a well-formed archive without entries
    // gets its own.
    const std::vector<std::pair<std::string, std::string>> cases{
        {temp / "good.zip", ""},
        {temp / "missing.zip", "File does not exist: " + (temp / "missing.zip")},
        {temp / "folder.zip", "Failed to open file: Is a directory (os error 21)"},
        {temp / "text.txt", "Failed to read file as a ZIP archive: Not a zip archive"},
        {temp / "empty.zip", "Failed to read file as a ZIP archive: Not a zip archive"},
        {temp / "no-entries.zip", "ZIP archive is empty"},
    };
    for (const auto& [path, expected] : cases) {
        Status status = validate_zip(path);
        // The path is printed on a mismatch to tell which case failed.
        EXPECT_EQ(status.ok() ? "" : status.error_text(), expected) << path;
    }
}

// A wrong CRC shows only when an entry's data is read, so passing here means the check does not
// extend to the contents.
TEST(ValidateZip, DamagedEntryDataPassesTheCheck) {
    TempFolder temp;
    write_file(temp / "bad-crc.zip",
               build_zip({{.name = "a.txt", .data = "x", .wrong_crc = true}}));
    EXPECT_TRUE(validate_zip(temp / "bad-crc.zip").ok());
}

}  // namespace
}  // namespace wf
