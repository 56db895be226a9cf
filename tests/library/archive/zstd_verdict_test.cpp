// Zstandard entries get one verdict whatever road they take: decoded whole (small entries),
// streamed block by block on a worker thread (large ones), or read through the archive reader
// (which takes the entries the other roads do not handle).
// Each case is an entry's stored bytes, and whether libzstd's streaming decoder takes them.
#include <gtest/gtest.h>

#include <zstd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/archive/entry_stream_fixture.h"
#include "library/archive/extract_zip.h"
#include "library/archive/reader_reading.h"
#include "library/archive/zip_archive.h"
#include "library/archive/zstd_encoder.h"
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
        {"skippable frames alone",
         std::string("\x5f\x2a\x4d\x18\x00\x00\x00\x00", 8) +
             std::string("\x50\x2a\x4d\x18\x02\x00\x00\x00ok", 10),
         true, ""},
        {"a skippable frame cut short",
         frame_header(0x20, std::string(1, '\x05')) + raw_block(hello, true) +
             std::string("\x50\x2a\x4d\x18\x05\x00\x00\x00not", 11),
         false, hello},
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

TEST_F(ZstdVerdict, AMatchPastItsFramesWindowIsRefusedWhateverSurroundsTheFrame) {
    // A frame of a 1 KiB window: 2,000 bytes in raw blocks, then a compressed block that copies
    // 600 of them, from 2,000 bytes back or, within the window, from 1,000.
    const std::string raw = test::random_bytes(2000, 31);
    const auto frame_copying = [&](size_t from) {
        return frame_header(0x00, std::string(1, '\0')) + raw_block(raw.substr(0, 1000), false) +
               raw_block(raw.substr(1000), false) + test::blocks_after(raw, raw.substr(from, 600));
    };
    const std::string text = test::mesh_text(1200000);
    std::string large(ZSTD_compressBound(text.size()), '\0');
    large.resize(ZSTD_compress(large.data(), large.size(), text.data(), text.size(), 3));
    for (const size_t from : {size_t{0}, size_t{1000}}) {
        const bool accepted = from == 1000;
        const std::string frame = frame_copying(from);
        const std::string data = raw + raw.substr(from, 600);
        const std::vector<VerdictCase> shapes{
            {"alone in a small entry", frame, accepted, data},
            {"before a 1.2 MB frame", frame + large, accepted, data + text},
            {"after a 1.2 MB frame", large + frame, accepted, text + data},
        };
        for (const VerdictCase& c : shapes) {
            SCOPED_TRACE(std::string(c.label) + (accepted ? ", within the window" : ""));
            const std::string refused = c.accepted ? "" : "Compressed data invalid";
            EXPECT_EQ(extract_entry(c.stored_bytes, c.data), refused);
            const test::ReaderReading reading = test::read_through_reader(archive_);
            EXPECT_EQ(reading.error, refused) << "the reader";
            // Refused as corrupt data is: what the reader hands out before the fault stays.
            if (!c.accepted) {
                EXPECT_TRUE(read_file(destination_ + "/entry.bin") == reading.bytes);
            }
        }
    }
}

TEST_F(ZstdVerdict, AnEntryWithoutAFrameIsRefusedAndNotAnEmptyFile) {
    // Declaring no bytes, it would come out as an empty file were no frame taken for a frame
    // that has ended.
    EXPECT_EQ(extract_entry("", ""), "Compressed data invalid");
    EXPECT_EQ(test::read_through_reader(archive_).error, "Compressed data invalid");
}

// Bytes this process has read through system calls so far, from every thread.
uint64_t bytes_read_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

TEST_F(ZstdVerdict, AnEntryTheStreamRefusesIsNotReadAgainThroughTheReader) {
    // Large enough for a worker thread's stream; refused at its very end, at the checksum.
    const std::string text = test::mesh_text(3 << 20);
    std::string frame(ZSTD_compressBound(text.size()), '\0');
    const auto context =
        std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)>(ZSTD_createCCtx(), ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    frame.resize(
        ZSTD_compress2(context.get(), frame.data(), frame.size(), text.data(), text.size()));
    frame.back() = static_cast<char>(frame.back() ^ 1);

    const uint64_t before = bytes_read_so_far();
    EXPECT_EQ(extract_entry(frame, text), "Compressed data invalid");
    // Read once, with the directory and headers: not a second time by another road.
    EXPECT_LT(bytes_read_so_far() - before, frame.size() + frame.size() / 2);
}

}  // namespace
}  // namespace wf
