/*
 * Drives the buffered writer against real files and reads them back between steps, to see what has
 * reached the disk and what is still held. The inner scopes matter: leaving one destroys the
 * writer, which writes out its buffer and gives back unused reserved room, and the checks after
 * the scope depend on that.
 */
#include "library/download/buffered_file_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

using test::read_file;
using test::TempFolder;

TEST(BufferedFileWriter, GathersSmallChunksAndPassesLargeOnesInOrder) {
    TempFolder temp;
    const std::string path = temp / "archive.zip";
    // Existing content makes the truncation on creation visible.
    test::write_file(path, "old content that must go");
    std::string expected;
    {
        Result<BufferedFileWriter> writer = BufferedFileWriter::create(path);
        ASSERT_TRUE(writer.ok());
        EXPECT_EQ(read_file(path), "");  // truncated
        // Small and large chunks alternate, so a large one must not overtake bytes gathered before
        // it. Neighbouring chunks have different letters (10 gives k, 8000 gives s), which makes a
        // swap show.
        for (size_t size : {10u, 8000u, 500u, 8192u, 1u, 20000u, 8191u, 3u}) {
            const std::string chunk(size, static_cast<char>('a' + size % 26));
            ASSERT_TRUE(writer->write(chunk).ok());
            expected += chunk;
        }
        // Gathered bytes stay in the buffer until a flush.
        EXPECT_LT(read_file(path).size(), expected.size());
        ASSERT_TRUE(writer->flush().ok());
        EXPECT_EQ(read_file(path), expected);
        // Left without a flush, so that only the writer's destruction can bring it out.
        ASSERT_TRUE(writer->write("tail").ok());
        expected += "tail";
    }
    // Released: what the buffer held went out.
    EXPECT_EQ(read_file(path), expected);
}

TEST(BufferedFileWriter, ReservedRoomKeepsTheLengthAndWhatWasNotWrittenIsGivenBack) {
    TempFolder temp;
    const std::string path = temp / "archive.zip";
    const auto allocated = [&path] {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        // Linux counts these blocks in units of 512 bytes, whatever the file system's block size.
        // The file's length alone wouldn't reveal room still reserved.
        return static_cast<uint64_t>(info.st_blocks) * 512;
    };
    constexpr uint64_t kDeclared = 4 * 1024 * 1024;
    {
        Result<BufferedFileWriter> writer = BufferedFileWriter::create(path);
        ASSERT_TRUE(writer.ok());
        writer->reserve(kDeclared);
        EXPECT_EQ(read_file(path), "");
        ASSERT_TRUE(writer->write(std::string(20000, 'x')).ok());
        ASSERT_TRUE(writer->write("short").ok());
        ASSERT_TRUE(writer->flush().ok());
        EXPECT_EQ(read_file(path).size(), 20005u);
    }
    // The transfer ended short of its declared length: only what was written stays allocated.
    EXPECT_EQ(read_file(path), std::string(20000, 'x') + "short");
    EXPECT_LT(allocated(), kDeclared / 2);
}

TEST(BufferedFileWriter, CreationFailsWithTheSystemText) {
    TempFolder temp;
    // The parent folder doesn't exist, and creation doesn't make it.
    Result<BufferedFileWriter> writer = BufferedFileWriter::create(temp / "missing/archive.zip");
    ASSERT_FALSE(writer.ok());
    EXPECT_EQ(writer.error_text(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace wf
