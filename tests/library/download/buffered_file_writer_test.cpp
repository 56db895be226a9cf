#include "library/download/buffered_file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

using test::read_file;
using test::TempFolder;

// The page cache's view of a file range (cachestat(2), Linux 6.5; the C library has no wrapper).
struct CacheRange {
    uint64_t offset;
    uint64_t length;
};
struct CacheState {
    uint64_t cached, dirty, writeback, evicted, recently_evicted;
};
constexpr long kCachestatCall = 451;

TEST(BufferedFileWriter, GathersSmallChunksAndPassesLargeOnesInOrder) {
    TempFolder temp;
    const std::string path = temp / "archive.zip";
    test::write_file(path, "old content that must go");
    std::string expected;
    {
        Result<BufferedFileWriter> writer = BufferedFileWriter::create(path);
        ASSERT_TRUE(writer.ok());
        EXPECT_EQ(read_file(path), "");  // truncated
        for (size_t size : {10u, 8000u, 500u, 8192u, 1u, 20000u, 8191u, 3u}) {
            const std::string chunk(size, static_cast<char>('a' + size % 26));
            ASSERT_TRUE(writer->write(chunk).ok());
            expected += chunk;
        }
        // Gathered bytes stay in the buffer until a flush.
        EXPECT_LT(read_file(path).size(), expected.size());
        ASSERT_TRUE(writer->flush().ok());
        EXPECT_EQ(read_file(path), expected);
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

// A download outpacing the disk must not pile up dirty pages for the final sync: after every
// write, all but the newest two steps (and the chunk that ended the last one) are on the disk,
// and the file ends whole.
TEST(BufferedFileWriter, WritebackKeepsPaceTwoStepsBehindAndTheFileEndsWhole) {
    TempFolder temp;
    const std::string path = temp / "archive.zip";
    struct statfs disk {};
    ASSERT_EQ(::statfs(temp.path().c_str(), &disk), 0);
    if (disk.f_type == TMPFS_MAGIC) GTEST_SKIP() << "a file system in memory writes nothing back";
    constexpr uint64_t kStep = BufferedFileWriter::kWritebackStep;
    constexpr size_t kChunk = 1024 * 1024 + 17;  // steps end inside chunks
    std::string body(6 * kStep + 12345, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);

    Result<BufferedFileWriter> writer = BufferedFileWriter::create(path);
    ASSERT_TRUE(writer.ok());
    writer->reserve(body.size());
    FileDescriptor reader(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(reader.valid());
    const auto unwritten_below = [&reader](uint64_t end) {
        CacheRange range{0, end};
        CacheState state{};
        if (::syscall(kCachestatCall, reader.get(), &range, &state, 0) != 0)
            return std::optional<uint64_t>();
        return std::optional<uint64_t>(state.dirty + state.writeback);
    };
    if (!unwritten_below(1)) GTEST_SKIP() << "no cachestat on this system";

    for (size_t at = 0; at < body.size(); at += kChunk) {
        ASSERT_TRUE(writer->write(std::string_view(body).substr(at, kChunk)).ok());
        const uint64_t written = std::min<uint64_t>(at + kChunk, body.size());
        if (written <= 2 * kStep + kChunk) continue;
        EXPECT_EQ(unwritten_below(written - 2 * kStep - kChunk), 0u) << written;
    }

    ASSERT_TRUE(writer->flush().ok());
    ASSERT_TRUE(writer->sync().ok());
    EXPECT_EQ(unwritten_below(0), 0u);  // 0: to the end of the file
    EXPECT_EQ(read_file(path), body);
}

TEST(BufferedFileWriter, CreationFailsWithTheSystemText) {
    TempFolder temp;
    Result<BufferedFileWriter> writer = BufferedFileWriter::create(temp / "missing/archive.zip");
    ASSERT_FALSE(writer.ok());
    EXPECT_EQ(writer.error_text(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace wf
