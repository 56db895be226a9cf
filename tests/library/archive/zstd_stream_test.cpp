/*
 * Feeds Zstandard frames through the entry stream as stored bytes of a zip entry and checks either
 * the decoded bytes or the refusal text. Frames come from libzstd where it can produce the wanted
 * block layout, and are otherwise put together from hand-made headers, raw and RLE blocks and
 * compressed blocks taken from the encoder. A small block walker confirms that libzstd chose the
 * layout a case relies on, and gives the offsets at which damaged frames are cut.
 */
#include <gtest/gtest.h>
#include <zstd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "library/archive/entry_stream_fixture.h"
#include "library/archive/zstd_encoder.h"

namespace wf {
namespace {

using test::blocks_after;
using test::Encoder;
using test::EntryStreamTest;
using test::level_3_encoder;
using test::mesh_text;
using test::random_bytes;
using test::ZipMethod;

// The window byte keeps the exponent, less 10, in its upper five bits: (20 - 10) << 3 is 0x50, for
// 2^20 bytes.
constexpr unsigned char kWindow1MiB = (20 - 10) << 3;

// A frame as the encoder makes it, each segment ended with a flush: the encoder keeps what does not
// compress in raw blocks, runs of one byte in RLE blocks (never the first), the rest compressed.
std::string encode(const std::vector<std::string>& segments, bool checksum) {
    const Encoder context = level_3_encoder();
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, checksum ? 1 : 0);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, 20);
    std::string out;
    for (size_t i = 0; i < segments.size(); ++i) {
        ZSTD_inBuffer in{segments[i].data(), segments[i].size(), 0};
        // Only the last segment ends the frame. A flush closes the current block, so segments do
        // not share one, yet later segments can still copy from earlier ones.
        const ZSTD_EndDirective end = i + 1 == segments.size() ? ZSTD_e_end : ZSTD_e_flush;
        size_t left;
        // The return value is what the encoder still holds back, so the call is repeated with a
        // fresh 64 KiB chunk until it is 0. A segment of 200000 random bytes needs several rounds.
        do {
            std::string chunk(1 << 16, '\0');
            ZSTD_outBuffer written{chunk.data(), chunk.size(), 0};
            left = ZSTD_compressStream2(context.get(), &written, &in, end);
            if (ZSTD_isError(left)) throw std::runtime_error("zstd");
            out.append(chunk.data(), written.pos);
        } while (left != 0);
    }
    return out;
}

// Here the encoder knows the whole size beforehand and records it in the frame header. No checksum
// is written.
std::string encode_one_shot(const std::string& data) {
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const size_t size = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
    if (ZSTD_isError(size)) throw std::runtime_error("zstd");
    out.resize(size);
    return out;
}

// The types of a frame's blocks, in order: R(aw), L (RLE), C(ompressed); with where each starts.
struct Blocks {
    // Parallel to offsets: the block of types[i] has its three-byte header at offsets[i].
    std::string types;
    std::vector<size_t> offsets;
};

// Steps from header to header without decoding, and stops at the block marked last, so a checksum
// or a further frame behind it is not looked at. Reading past the end of a cut frame throws.
Blocks blocks_of(const std::string& frame) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(frame.at(i)); };
    const unsigned descriptor = byte(4);
    // Size code 0 means no size field, except in a single-segment frame (bit 0x20), where it means
    // one byte.
    const size_t content_size_bytes[] = {(descriptor & 0x20) ? 1u : 0u, 2, 4, 8};
    const size_t dictionary_bytes[] = {0, 1, 2, 4};
    // Magic number and descriptor take 5 bytes, and a single-segment frame has no window byte.
    // Descriptor 0x40 puts the first block at 5 + 1 + 0 + 2 = 8, descriptor 0xa0 at 5 + 0 + 0 + 4
    // = 9.
    size_t at = 5 + ((descriptor & 0x20) ? 0 : 1) + dictionary_bytes[descriptor & 3] +
                content_size_bytes[descriptor >> 6];
    Blocks blocks;
    for (bool last = false; !last;) {
        const uint32_t header = byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16);
        last = (header & 1) != 0;
        const unsigned type = (header >> 1) & 3;
        blocks.types += "RLC"[type];
        blocks.offsets.push_back(at);
        // An RLE block's size field counts the repeats, but only one byte is stored: 5000 repeats
        // move on by 4 bytes, not 5003.
        at += 3 + (type == 1 ? 1 : header >> 3);
    }
    return blocks;
}

// Three bytes, little-endian: the last-block flag in bit 0, the type in bits 1 and 2, the size
// above. An RLE block of 5000 that is not last gives 40002, or 42 9c 00.
std::string block_header(unsigned type, uint32_t size, bool last) {
    const uint32_t header = (size << 3) | (type << 1) | (last ? 1 : 0);
    return {static_cast<char>(header & 0xff), static_cast<char>((header >> 8) & 0xff),
            static_cast<char>(header >> 16)};
}

// With last set, only the final block is flagged; without it, the caller must append more blocks
// to end the frame. 1300000 bytes in blocks of 131072 make nine full blocks and one of 120352.
// Empty data makes no block.
std::string raw_blocks(const std::string& data, size_t block_size, bool last) {
    std::string out;
    for (size_t at = 0; at < data.size(); at += block_size) {
        const std::string block = data.substr(at, block_size);
        out += block_header(0, static_cast<uint32_t>(block.size()),
                            last && at + block_size >= data.size()) +
               block;
    }
    return out;
}

std::string rle_block(char byte, uint32_t size) {
    // Never flagged as last, so another block has to follow.
    return block_header(1, size, false) + byte;
}

// Magic number, descriptor (checksum flag, no size), window byte.
std::string frame_header(unsigned char window, bool checksum) {
    return std::string("\x28\xb5\x2f\xfd", 4) + static_cast<char>(checksum ? 0x04 : 0x00) +
           static_cast<char>(window);
}

bool starts_raw_then_compresses(const std::string& frame) {
    const std::string types = blocks_of(frame).types;
    // A frame has at least one block, so front() has something to read.
    return types.front() == 'R' && types.find('C') != std::string::npos;
}

// The content checksum a frame of `data` ends with.
std::string checksum_of(const std::string& data) {
    // The checksum depends on the content alone, not on how it is split into blocks, so it also
    // fits a hand-made frame of the same bytes.
    const std::string frame = encode({data}, true);
    return frame.substr(frame.size() - 4);
}

std::string with_last_byte_flipped(std::string bytes) {
    // In a frame that carries a checksum this damages only the checksum, leaving the blocks
    // intact. The bytes must not be empty.
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    return bytes;
}

// Turns one entry's outcome into a single text, so the tests can compare success and every kind of
// refusal in the same way.
class ZstdStreamTest : public EntryStreamTest {
protected:
    bool streams_back(const std::string& stored_bytes, const std::string& data) {
        return refusal_of(stored_bytes, data).empty();
    }
    // The reader's text for the entry's fault; empty when the entry came out whole.
    std::string refusal_of(const std::string& stored_bytes, const std::string& data) {
        const Streamed streamed = stream_entry({.name = "entry.bin",
                                                .data = data,
                                                .method = ZipMethod::Zstd,
                                                .stored_bytes = stored_bytes});
        if (streamed.written) {
            // Wrong bytes are recorded as a failure here, while the empty text is still returned.
            // The comparison sits inside EXPECT_TRUE so that a mismatch prints two sizes, not
            // megabytes of data.
            EXPECT_TRUE(streamed.bytes == data) << streamed.bytes.size() << " of " << data.size();
            return {};
        }
        // Every fault here is the entry's: none is left to the reader to judge again.
        return streamed.refusal.empty() ? "not handled" : streamed.refusal;
    }
};

struct FrameCase {
    const char* label;
    std::string stored_bytes;
    std::string data;  // whose size and CRC-32 the archive gives
    // The text for faults within the Zstandard data; cases where a sound frame disagrees with the
    // archive name their own.
    std::string refusal = "Compressed data invalid";
};

TEST_F(ZstdStreamTest, FramesOfRawRleAndCompressedBlocksComeOutWhole) {
    const std::string pictures = random_bytes(1400000, 21);
    const std::string text = mesh_text(300000);
    const std::string run(100000, 'x');
    // Compressed blocks copy from the raw and RLE blocks before them.
    const std::vector<std::string> mixed{
        pictures.substr(0, 200000), run, pictures.substr(5000, 60000) + text.substr(0, 20000),
        pictures.substr(200000, 300000),
        pictures.substr(150000, 100000) + std::string(3000, 'x') + text.substr(0, 50000)};
    std::string mixed_data;
    for (const std::string& segment : mixed) mixed_data += segment;
    // Pins the encoder's choices: the 200000 random bytes exceed the 128 KiB a block may hold and
    // so take two raw blocks, the run becomes RLE, and the repeated picture bytes make the next
    // block compressed. With another layout the mixed cases would no longer test what they say.
    ASSERT_EQ(blocks_of(encode(mixed, true)).types.substr(0, 4), "RRLC");

    // The 50000 bytes repeated from the random part give the encoder something to copy across the
    // raw blocks.
    const std::string leading = pictures.substr(0, 200000) + pictures.substr(1000, 50000) + text;
    ASSERT_TRUE(starts_raw_then_compresses(encode_one_shot(leading)));

    // An RLE block first, which the encoder never writes, then raw bytes.
    const std::string rle_first = std::string(5000, 'y') + pictures.substr(0, 100);
    const std::string after_rle =
        pictures.substr(0, 100) + std::string(300, 'y') + text.substr(0, 40000);
    // The compressed blocks were made with rle_first as their prefix, so the RLE and raw blocks
    // before them must decode to exactly those bytes. The encoder's final block ends the frame,
    // and the checksum covers both parts.
    const std::string rle_first_frame = frame_header(kWindow1MiB, true) + rle_block('y', 5000) +
                                        raw_blocks(pictures.substr(0, 100), 100, false) +
                                        blocks_after(rle_first, after_rle) +
                                        checksum_of(rle_first + after_rle);

    // More raw bytes than the window holds: the compressed blocks reach back almost a window.
    const std::string long_run = pictures.substr(0, 1300000);
    // The last 1048576 of the 1300000 bytes, from offset 251424 on: what a 1 MiB window still
    // holds when the raw blocks end.
    const std::string window_tail = long_run.substr(long_run.size() - (1 << 20));
    // Starts with 50000 bytes from 1000000 back, just inside the window of 1048576.
    const std::string after_long_run =
        long_run.substr(long_run.size() - 1000000, 50000) + text.substr(0, 60000);
    const std::string long_run_frame = frame_header(kWindow1MiB, false) +
                                       raw_blocks(long_run, 128 * 1024, false) +
                                       blocks_after(window_tail, after_long_run);

    // 300 bytes fall within the two-byte size field's range of 256 to 65791, while 70000 need four
    // bytes. The skippable frame is 4 + 4 + 5 = 13 bytes, given as an explicit length because its
    // size field contains zeros that would end the literal early.
    const std::vector<FrameCase> cases{
        {"raw blocks across input buffers, with a checksum", encode({pictures}, true), pictures},
        {"raw blocks across input buffers, without one", encode({pictures}, false), pictures},
        {"content size in two bytes", encode_one_shot(pictures.substr(0, 300)),
         pictures.substr(0, 300)},
        {"content size in four bytes", encode_one_shot(pictures.substr(0, 70000)),
         pictures.substr(0, 70000)},
        {"empty", encode({""}, true), ""},
        {"raw, RLE and compressed blocks, with a checksum", encode(mixed, true), mixed_data},
        {"raw, RLE and compressed blocks, without one", encode(mixed, false), mixed_data},
        {"compressed blocks after raw ones in a single segment", encode_one_shot(leading), leading},
        {"an RLE block first", rle_first_frame, rle_first + after_rle},
        {"more raw bytes before a compressed block than the window", long_run_frame,
         long_run + after_long_run},
        // A skippable frame: magic number, size, bytes that are no content.
        {"frames of every kind in a row",
         encode({pictures.substr(0, 300000)}, true) + encode({text}, true) +
             std::string("\x50\x2a\x4d\x18\x05\x00\x00\x00notes", 13) + encode(mixed, true),
         pictures.substr(0, 300000) + text + mixed_data},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(streams_back(c.stored_bytes, c.data));
    }
}

TEST_F(ZstdStreamTest, DamagedFramesAreRefusedWithTheReadersText) {
    const std::string pictures = random_bytes(700000, 22);
    const std::string text = mesh_text(200000);
    const std::string raw_frame = encode({pictures}, true);
    // The cuts below are placed from the third block on: two bytes in is inside its three-byte
    // header, 70000 bytes in is inside its raw bytes. 700000 bytes make at least six blocks, so it
    // exists.
    const Blocks raw = blocks_of(raw_frame);
    const std::vector<std::string> mixed{pictures.substr(0, 150000),
                                         pictures.substr(1000, 40000) + text};
    const std::string mixed_data = mixed[0] + mixed[1];
    const std::string mixed_frame = encode(mixed, true);
    const Blocks mixed_blocks = blocks_of(mixed_frame);
    // The cut 100 bytes past the third block's start is meant to land in compressed data, which
    // holds only with this layout.
    ASSERT_EQ(mixed_blocks.types.substr(0, 3), "RRC");
    const std::string small = pictures.substr(0, 1000);
    // A size field of two bytes (the size less 256) after the window byte.
    const auto sized_frame = [&](uint32_t declared) {
        // The field holds the size less 256: for 999 it is 743, written as e7 02. The block always
        // has 1000 bytes, so 999 and 1001 are each wrong by one.
        return std::string("\x28\xb5\x2f\xfd\x40", 5) + static_cast<char>(kWindow1MiB) +
               static_cast<char>((declared - 256) & 0xff) +
               static_cast<char>((declared - 256) >> 8) + raw_blocks(small, 1000, true);
    };
    // Raw bytes, then blocks that copy from further back than the frame reaches.
    const std::string before_frame = random_bytes(2000, 23);
    // The encoder saw 3000 bytes of prefix, so the first 1500 bytes become copies from 3000 back,
    // but the frame supplies only 1000 bytes before them. The distance is well within the 1 MiB
    // window, so the window size alone would not rule it out.
    const std::string reaching_back =
        frame_header(kWindow1MiB, false) + raw_blocks(small, 1000, false) +
        blocks_after(before_frame + small, before_frame.substr(0, 1500) + text.substr(0, 9000));

    // Three expected texts separate the layers: damage within the Zstandard data, a sound frame
    // whose length differs from the archive's, and a right length with a wrong CRC. The dictionary
    // case names dictionary 7 in one byte after the window byte. Window byte 0 stands for 1 KiB,
    // less than the 2000-byte block. Even an entry declared empty needs a frame, so no stored
    // bytes at all is refused.
    const std::vector<FrameCase> cases{
        {"a bad checksum after raw blocks", with_last_byte_flipped(raw_frame), pictures},
        {"a bad checksum after compressed blocks", with_last_byte_flipped(mixed_frame), mixed_data},
        {"cut in the frame header", raw_frame.substr(0, 5), pictures},
        {"cut in a block header", raw_frame.substr(0, raw.offsets[2] + 2), pictures},
        {"cut in raw bytes", raw_frame.substr(0, raw.offsets[2] + 70000), pictures},
        {"cut before the checksum", raw_frame.substr(0, raw_frame.size() - 4), pictures},
        {"cut in the checksum", raw_frame.substr(0, raw_frame.size() - 2), pictures},
        {"cut in a compressed block after raw ones",
         mixed_frame.substr(0, mixed_blocks.offsets[2] + 100), mixed_data},
        {"a dictionary the decoder lacks",
         std::string("\x28\xb5\x2f\xfd\x01", 5) + static_cast<char>(kWindow1MiB) + '\x07' +
             raw_blocks(small, 1000, true),
         small},
        {"a reserved block type",
         frame_header(kWindow1MiB, false) + raw_blocks(small, 1000, false) +
             block_header(3, 10, true) + std::string(10, 'z'),
         small},
        {"a raw block larger than the window",
         std::string("\x28\xb5\x2f\xfd\x00\x00", 6) +
             raw_blocks(pictures.substr(0, 2000), 2000, true),
         pictures.substr(0, 2000)},
        {"a declared content size one less", sized_frame(999), small},
        {"a declared content size one more", sized_frame(1001), small},
        {"more bytes than declared", raw_frame, pictures.substr(0, pictures.size() - 1),
         "Zip archive inconsistent"},
        {"fewer bytes than declared", raw_frame, pictures + "x", "Zip archive inconsistent"},
        {"other bytes than declared", raw_frame, random_bytes(pictures.size(), 24), "CRC error"},
        {"bytes after the frame", raw_frame + "trailer", pictures},
        {"no frame at all", "", ""},
        {"copies from before the frame", reaching_back,
         small + before_frame.substr(0, 1500) + text.substr(0, 9000)},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Compares the exact text, so a fault caught at the wrong layer fails the case just as an
        // accepted frame does.
        EXPECT_EQ(refusal_of(c.stored_bytes, c.data), c.refusal);
    }
    // The stream is still good for the next entry.
    EXPECT_TRUE(streams_back(mixed_frame, mixed_data));
}

}  // namespace
}  // namespace wf
