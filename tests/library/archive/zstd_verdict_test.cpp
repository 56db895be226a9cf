// Zstandard entries get one verdict whatever road they take: decoded whole (small entries),
// streamed block by block on a worker thread (large ones), or read through the archive reader
// (which takes the entries the other roads do not handle).
// Each case is an entry's stored bytes, and whether libzstd's streaming decoder takes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "library/archive/extract_zip.h"
#include "library/archive/reader_reading.h"
#include "library/archive/zip_archive.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

using test::build_zip;
using test::read_file;
using test::TempFolder;
using test::write_file;
using test::ZipMethod;

constexpr char kMagic[] = "\x28\xb5\x2f\xfd";

std::string block_header(unsigned type, uint32_t size, bool last) {
    const uint32_t header = (size << 3) | (type << 1) | (last ? 1 : 0);
    return {static_cast<char>(header & 0xff), static_cast<char>((header >> 8) & 0xff),
            static_cast<char>(header >> 16)};
}

std::string little_endian(uint64_t value, size_t bytes) {
    std::string out;
    for (size_t i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// Magic number, descriptor, window byte (when not a single segment), content size.
std::string frame_header(unsigned char descriptor, std::string rest) {
    return std::string(kMagic, 4) + static_cast<char>(descriptor) + rest;
}

std::string rle_block(char byte, uint32_t size, bool last) {
    return block_header(1, size, last) + byte;
}

std::string raw_block(const std::string& bytes, bool last) {
    return block_header(0, static_cast<uint32_t>(bytes.size()), last) + bytes;
}

// A frame of 256 KiB of RLE blocks, no checksum: ahead of a case it makes the entry large.
std::string large_lead() {
    return frame_header(0x00, std::string(1, static_cast<char>(8 << 3))) +
           rle_block('w', 128 * 1024, false) + rle_block('w', 128 * 1024, true);
}

struct VerdictCase {
    const char* label;
    std::string stored_bytes;
    bool accepted;
    std::string data;  // the bytes the decoder gives, which the entry declares
};

class ZstdVerdict : public ::testing::Test {
protected:
    // Extracts an archive of the entry and a stored one beside it (so that the pool starts its
    // threads); the extraction's error text, empty when the entry came out as `data`.
    std::string extract_entry(const std::string& stored_bytes, const std::string& data) {
        write_file(archive_,
                   build_zip({{.name = "entry.bin",
                               .data = data,
                               .method = ZipMethod::Zstd,
                               .stored_bytes = stored_bytes},
                              {.name = "other.txt", .data = "other", .method = ZipMethod::Store}}));
        std::filesystem::remove_all(destination_);
        Result<std::vector<AssetContent>> contents = extract_zip(archive_, destination_);
        if (!contents) return contents.error_text();
        EXPECT_TRUE(read_file(destination_ + "/entry.bin") == data);
        return {};
    }

    TempFolder temp_;
    std::string archive_ = temp_ / "asset.zip";
    std::string destination_ = temp_ / "out";
};

TEST_F(ZstdVerdict, EveryRoadGivesTheStreamingDecodersVerdict) {
    const std::string hello = "hello";
    const std::string text = "v 1 2 3\n";
    const std::vector<VerdictCase> cases{
        {"an RLE block over the 128 KiB block maximum",
         frame_header(0x80, std::string(1, static_cast<char>(8 << 3)) + little_endian(200000, 4)) +
             rle_block('a', 200000, true),
         false, std::string(200000, 'a')},
        {"a window of 144 MiB, over 2^27",
         frame_header(0x40,
                      std::string(1, static_cast<char>((17 << 3) | 1)) + little_endian(0, 2)) +
             rle_block('b', 256, true),
         false, std::string(256, 'b')},
        {"an RLE block larger than a 1 KiB window",
         frame_header(0x40, std::string(1, '\0') + little_endian(2000 - 256, 2)) +
             rle_block('c', 2000, true),
         false, std::string(2000, 'c')},
        {"a raw block larger than a single segment's size",
         frame_header(0x20, std::string(1, '\x05')) + raw_block("0123456789", true), false,
         "0123456789"},
        {"bytes after the last frame",
         frame_header(0x20, std::string(1, '\x05')) + raw_block(hello, true) + "trailer", false,
         hello},
        {"a frame cut short", frame_header(0x00, std::string(1, '\0')) + raw_block(hello, false),
         false, hello},
        // The decoder checks a declared size at the end of the last block, and skips the check
        // when that block is empty.
        {"a declared size that an empty last block leaves unchecked",
         frame_header(0x20, std::string(1, '\x05')) + raw_block("", true), true, ""},
        {"a declared size that the last block misses",
         frame_header(0x20, std::string(1, '\x05')) + raw_block("", false) + raw_block("abc", true),
         false, "abc"},
        {"an RLE block of 128 KiB in a 128 KiB window",
         frame_header(0x00, std::string(1, static_cast<char>(7 << 3))) +
             rle_block('d', 128 * 1024, true),
         true, std::string(128 * 1024, 'd')},
        {"frames and a skippable frame in a row",
         frame_header(0x20, std::string(1, '\x05')) + raw_block(hello, true) +
             std::string("\x50\x2a\x4d\x18\x05\x00\x00\x00notes", 13) +
             frame_header(0x00, std::string(1, '\0')) + raw_block(text, true),
         true, hello + text},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string refused = c.accepted ? "" : "Compressed data invalid";
        EXPECT_EQ(extract_entry(c.stored_bytes, c.data), refused) << "small";
        EXPECT_EQ(test::read_through_reader(archive_).error, refused) << "small, the reader";
        EXPECT_EQ(
            extract_entry(large_lead() + c.stored_bytes, std::string(256 * 1024, 'w') + c.data),
            refused)
            << "large";
        EXPECT_EQ(test::read_through_reader(archive_).error, refused) << "large, the reader";
    }
}

}  // namespace
}  // namespace wf
