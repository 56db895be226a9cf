/*
 * Feeds hand-made deflate and Zstandard data through one EntryStream and compares the file it
 * writes with the expected bytes. deflate_segments and zstd_frame build the compressed bytes, and
 * stream_entry wraps them in an archive whose declared size and checksum come from separate plain
 * data, so the two can agree or be made to differ. Within a test the same stream serves every case
 * in turn, which means state left by one entry would show up in the next.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <stdexcept>

#include "library/archive/entry_stream_fixture.h"

namespace wf {
namespace {

using test::EntryStreamTest;
using test::mesh_text;
using test::random_bytes;
using test::ZipMethod;

// Part of a raw deflate stream: `data` compressed at `level` (0: stored blocks), then `flush`.
struct Segment {
    // Used from the first byte of this segment on; the level of the first segment also opens the
    // stream.
    int level;
    std::string data;
    // Z_NO_FLUSH lets zlib keep bytes back until a later segment, while the sync and full flushes
    // push everything out to a byte boundary.
    int flush = Z_NO_FLUSH;
};

// Runs all segments through a single zlib stream, so later segments can refer back to bytes of
// earlier ones. The list must not be empty, because its first element gives the opening level. The
// window bits of -15 select raw deflate with a 32 KiB window and no zlib header or trailer, which
// is the form a zip entry holds.
std::string deflate_segments(const std::vector<Segment>& segments) {
    size_t total = 0;
    for (const Segment& segment : segments) total += segment.data.size();
    z_stream stream{};
    if (deflateInit2(&stream, segments.front().level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2");
    // All output goes into this one buffer, which is never refilled, so it has to hold more than
    // the input for data that does not compress. For 1,200,000 bytes of noise it has 1,200,000 +
    // 150,000 + 65,536 = 1,415,536 bytes.
    std::string out(total + total / 8 + (1 << 16), '\0');
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    for (const Segment& segment : segments) {
        // A change of level ends the block: stored and coded blocks meet at any bit.
        if (deflateParams(&stream, segment.level, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateParams");
        // zlib declares its input pointer without const but does not write through it, hence the
        // cast.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(segment.data.data()));
        stream.avail_in = static_cast<uInt>(segment.data.size());
        // Input left over would mean the output buffer ran full, and the next segment would then
        // replace the unread bytes.
        if (deflate(&stream, segment.flush) != Z_OK || stream.avail_in != 0)
            throw std::runtime_error("deflate");
    }
    // Z_FINISH writes what zlib still holds and marks the last block. Z_OK instead of Z_STREAM_END
    // would mean the stream did not fit.
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate finish");
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Each case lists its segments by level, so a 0 gives stored blocks and a higher level lets zlib
// choose. Noise and text are cut from the same two strings again and again, and a piece that
// repeats bytes from within the last 32 KiB can be coded as a match into the earlier segment.
TEST_F(EntryStreamTest, DeflateStreamsOfStoredAndCodedBlocksComeOutWhole) {
    const std::string pictures = random_bytes(1200000, 3);
    const std::string text = mesh_text(400000);
    struct Case {
        const char* label;
        std::vector<Segment> segments;
    };
    std::vector<Case> cases{
        // Blocks of 64 KiB, some across the ends of the 256 KiB input buffer.
        {"stored blocks across input buffers", {{0, pictures}}},
        {"stored blocks of a compressing level", {{6, pictures.substr(0, 600000)}}},
        {"coded blocks only", {{6, text}}},
        {"empty", {{0, ""}}},
        {"one empty stored block", {{6, ""}}},
        // The coded blocks copy what the stored blocks before them hold.
        {"back-references into stored bytes",
         {{0, pictures.substr(0, 50000)},
          {9, pictures.substr(20000, 30000) + text.substr(0, 5000)},
          {0, pictures.substr(50000, 7000)},
          {9, pictures.substr(30000, 27000)},
          {0, pictures.substr(100000, 300000)},
          {6, pictures.substr(380000, 20000) + text.substr(5000, 40000)},
          {0, pictures.substr(400000, 3)},
          {9, pictures.substr(400000, 3) + text.substr(0, 2000)}}},
        // The stored run ends just past the first 256 KiB of input: what is matched was read
        // before.
        {"back-references into stored bytes read before more input",
         {{0, pictures.substr(0, 262140)},
          {9, pictures.substr(240000, 22000)},
          {0, pictures.substr(600000, 300000)}}},
        // Each flush ends a coded block with an empty stored one; matches reach across it.
        {"sync flushes between coded blocks",
         {{6, text.substr(0, 10001), Z_SYNC_FLUSH},
          {6, text.substr(0, 30000), Z_SYNC_FLUSH},
          {6, text.substr(10000, 7), Z_FULL_FLUSH},
          {6, text.substr(50000, 100000), Z_SYNC_FLUSH},
          {6, text.substr(50000, 20000)}}},
    };
    // Runs too short to be worth taking over from zlib, some long enough, matches reaching back
    // into all of them.
    Case dense{"stored and coded blocks switching often", {}};
    // Every fiftieth stored run has 40,000 bytes, 8 of the 400, and the others have 300. The
    // stored pieces advance by 1,000 bytes and the coded ones by 700, so the coded noise comes
    // from places that earlier stored runs have covered.
    for (size_t i = 0; i < 400; ++i) {
        dense.segments.push_back({0, pictures.substr(i * 1000, i % 50 == 0 ? 40000 : 300)});
        dense.segments.push_back({9, pictures.substr(i * 700, 200) + text.substr(i * 30, 100)});
    }
    cases.push_back(dense);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string data;
        // The plain data is all segments in order, so a piece used twice is also expected twice in
        // the output.
        for (const Segment& segment : c.segments) data += segment.data;
        const Streamed streamed = stream_entry(
            {.name = "entry.bin", .data = data, .stored_bytes = deflate_segments(c.segments)});
        EXPECT_TRUE(streamed.written);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing over a megabyte of binary
        // data; the two sizes are reported instead.
        EXPECT_TRUE(streamed.bytes == data) << streamed.bytes.size() << " bytes of " << data.size();
    }
}

// Noise leaves the compressors almost nothing to gain and mesh text compresses well, so each
// method meets both kinds. Here the fixture does the compressing, with no ready-made stored bytes.
TEST_F(EntryStreamTest, EveryStreamedMethodIsTakenWhole) {
    const std::string pictures = random_bytes(700000, 6);
    const std::string text = mesh_text(900000);
    for (const ZipMethod method : {ZipMethod::Store, ZipMethod::Deflate, ZipMethod::Zstd}) {
        for (const std::string* data : {&pictures, &text}) {
            SCOPED_TRACE(static_cast<int>(method));
            const Streamed streamed =
                stream_entry({.name = "entry.bin", .data = *data, .method = method});
            EXPECT_TRUE(streamed.written);
            EXPECT_TRUE(streamed.bytes == *data);
        }
    }
}

// ZSTD_compressBound gives the largest size one compression can need, so lack of room cannot be
// the reason for an error.
std::string zstd_frame(const std::string& data) {
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const size_t size = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
    if (ZSTD_isError(size)) throw std::runtime_error("zstd");
    out.resize(size);
    return out;
}

// Frames placed one after another form one entry, so text and pictures together give 4 MiB from
// two frames. The refused cases break the end instead: a frame with one byte more than declared,
// one cut at 1 MiB, and a whole frame followed by 9 bytes of a second.
TEST_F(EntryStreamTest, ZstandardFramesComeOutWholeOrAreLeftToTheReader) {
    const std::string pictures = random_bytes(3 << 20, 8);
    const std::string text = mesh_text(1 << 20);
    const std::string pictures_frame = zstd_frame(pictures);
    struct Case {
        const char* label;
        std::string data;  // whose size and CRC-32 the archive gives
        std::string stored_bytes;
        // False covers both an error and a plain "not written" result, because stream_entry folds
        // the two together. The bytes are compared only when this is true.
        bool written;
    };
    const std::vector<Case> cases{
        {"two frames", text + pictures, zstd_frame(text) + pictures_frame, true},
        {"small after large", text.substr(0, 1000), zstd_frame(text.substr(0, 1000)), true},
        {"longer than declared", pictures.substr(0, pictures.size() - 1), pictures_frame, false},
        {"cut short", pictures, pictures_frame.substr(0, 1 << 20), false},
        {"a frame and the start of another", pictures, pictures_frame + pictures_frame.substr(0, 9),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Streamed streamed = stream_entry({.name = "entry.bin",
                                                .data = c.data,
                                                .method = ZipMethod::Zstd,
                                                .stored_bytes = c.stored_bytes});
        EXPECT_EQ(streamed.written, c.written);
        if (c.written) {
            EXPECT_TRUE(streamed.bytes == c.data);
        }
    }
}

TEST_F(EntryStreamTest, DamagedDeflateStreamsAreRefusedWithTheReadersText) {
    const std::string pictures = random_bytes(300000, 4);
    const std::string stored = deflate_segments({{0, pictures}});
    std::string lengths_disagree = stored;
    // At a byte boundary a stored block starts with one byte for type and padding, then two bytes
    // of LEN and two of NLEN, its complement. Byte 3 is therefore the low byte of NLEN, and
    // flipping one bit breaks the match.
    lengths_disagree[3] = static_cast<char>(lengths_disagree[3] ^ 1);  // NLEN of the first block
    std::string reserved_type = deflate_segments({{0, pictures.substr(0, 70000)}});
    // Bits 1 and 2 of the first byte hold the block type. Setting both gives type 3, which deflate
    // reserves, and bit 0, the last-block mark, stays as it was.
    reserved_type[0] = static_cast<char>(reserved_type[0] | 6);
    const std::string longer = deflate_segments({{0, pictures + "x"}});
    struct Case {
        const char* label;
        std::string stored_bytes;
        std::string declared;  // the data whose size and CRC-32 the archive gives
        std::string refusal;
    };
    // The header cut counts 5 header bytes and 65,535 payload bytes for the first block, then
    // stops 2 bytes into the next header. The last case declares other noise of the same 300,000
    // bytes, so the size agrees and only the checksum can tell them apart.
    const std::vector<Case> cases{
        {"stored payload cut short", stored.substr(0, 100000), pictures, "Zlib error: data error"},
        {"stored block header cut short", stored.substr(0, 65535 + 5 + 2), pictures,
         "Zlib error: data error"},
        {"stored lengths that disagree", lengths_disagree, pictures, "Zlib error: data error"},
        {"reserved block type", reserved_type, pictures.substr(0, 70000), "Zlib error: data error"},
        {"more bytes than declared", longer, pictures, "Zip archive inconsistent"},
        {"other bytes than declared", stored, random_bytes(300000, 5), "CRC error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Streamed streamed =
            stream_entry({.name = "entry.bin", .data = c.declared, .stored_bytes = c.stored_bytes});
        EXPECT_FALSE(streamed.written);
        EXPECT_EQ(streamed.refusal, c.refusal);
    }
    // The stream is still good for the next entry.
    EXPECT_TRUE(stream_entry({.name = "entry.bin", .data = pictures}).written);
}

}  // namespace
}  // namespace wf
