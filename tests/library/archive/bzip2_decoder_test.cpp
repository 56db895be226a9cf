// Our bzip2 decoder against libbz2's: the same streams accepted with the same bytes, and the same
// streams rejected, for streams libbz2 writes and for streams damaged or rewritten bit by bit.
#include "library/archive/bzip2/bzip2_decoder.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "library/archive/bzip2/bzip2_crc.h"
#include "library/archive/bzip2/bzip2_randomised.h"
#include "library/archive/bzip2_verdicts.h"

namespace wf {
namespace {

// Bit offsets in a stream's first block (after "BZh" and the level digit).
constexpr size_t kBlockCrcBit = 80;
// Offsets count from the stream's first bit: 32 bits of header and 48 of block magic put the
// checksum at 80, its 32 bits put this flag at 112, and the 24-bit origin follows at once.
constexpr size_t kRandomisedBit = 112;
constexpr size_t kOriginBit = 113;

// Going in, `size` is the room in `out`; coming back, it is the stream's length. The slack of 1%
// plus 600 bytes covers input that does not shrink. Failure throws, because gtest's ASSERT macros
// cannot be used in a function that returns a value.
std::string compress(const std::string& data, int level) {
    std::string out(data.size() + data.size() / 100 + 600, '\0');
    auto size = static_cast<unsigned int>(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                                 static_cast<unsigned int>(data.size()), level, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2");
    out.resize(size);
    return out;
}

// Compares verdicts first and bytes only when both decoders accept. The bytes go through
// ASSERT_TRUE, so a mismatch does not print whole streams. A failed ASSERT leaves only this
// helper: a caller that loops has to test HasFatalFailure() to stop.
void expect_same_verdict(const std::string& stream, size_t declared, const std::string& what) {
    const std::optional<std::string> reference = reference_decode(stream, declared);
    const std::optional<std::string> ours = our_decode(stream, declared);
    ASSERT_EQ(ours.has_value(), reference.has_value()) << what;
    if (ours) {
        ASSERT_TRUE(*ours == *reference) << what;
    }
}

// Bits are numbered from the top bit of byte 0, as bzip2 packs them. `count` is at most 32, and
// the range must lie inside `bytes`, which is not checked.
uint32_t get_bits(const std::string& bytes, size_t bit, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++bit)
        value = value << 1 | ((static_cast<uint8_t>(bytes[bit / 8]) >> (7 - bit % 8)) & 1);
    return value;
}

// Writes the low `count` bits of `value`, highest first, in the numbering of get_bits, and leaves
// neighbouring bits alone.
void set_bits(std::string& bytes, size_t bit, int count, uint32_t value) {
    for (int i = count - 1; i >= 0; --i, ++bit) {
        const auto mask = static_cast<uint8_t>(0x80 >> (bit % 8));
        auto byte = static_cast<uint8_t>(bytes[bit / 8]);
        byte = (value >> i) & 1 ? byte | mask : byte & ~mask;
        bytes[bit / 8] = static_cast<char>(byte);
    }
}

// Where the stream's combined checksum starts: right after the end-of-stream magic, which ends
// within the last byte or so before the checksum and padding.
size_t combined_crc_bit(const std::string& stream) {
    const size_t total = stream.size() * 8;
    // Padding is 0 to 7 bits, so the magic starts 80 to 87 bits before the end: with 3 bits of
    // padding, at total - 83. The stream must have nothing after its padding. The 48-bit magic is
    // compared in halves because get_bits returns 32 bits.
    for (size_t bit = total - 32 - 48; bit + 48 + 32 <= total && bit > total - 32 - 48 - 8; --bit)
        if (get_bits(stream, bit, 24) == 0x177245 && get_bits(stream, bit + 24, 24) == 0x385090)
            return bit + 48;
    throw std::runtime_error("no end-of-stream magic");
}

// The standard fixes mt19937's sequence for a seed, so each seed gives the same bytes on every
// platform. A small alphabet limits the values: 3 gives only bytes 0, 1 and 2.
std::string random_bytes(size_t size, uint32_t seed, int alphabet = 256) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % alphabet);
    return bytes;
}

struct RoundTrip {
    const char* name;
    std::string data;
};

std::vector<RoundTrip> round_trips() {
    std::string all_values;
    for (int i = 0; i < 256; ++i) all_values += static_cast<char>(i);
    std::string runs;  // every run length around the four-byte run marker and its count's range
    // A run of four is followed by a count of 0 to 255 further copies, so 259 is the longest run
    // one marker holds and 518 is two full ones. The letters stay within 'a' to 'g', so the 'x'
    // after each run keeps neighbours from merging.
    for (size_t length :
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 254, 255, 256, 258, 259, 260, 261, 263, 264, 518})
        runs += std::string(length, static_cast<char>('a' + length % 7)) + 'x';
    std::string block_exactly;  // one run-free block of level 1 filled to its last byte
    // Neighbouring bytes differ by 37, or by 38 where i / 256 steps, so no run forms and the run
    // stage leaves the length at 99981, the most libbz2 puts in a level 1 block.
    for (size_t i = 0; block_exactly.size() < 100000 - 19; ++i)
        block_exactly += static_cast<char>((i * 37 + i / 256) & 0xff);
    return {
        {"empty", ""},
        {"one byte", "Q"},
        {"two bytes", "QQ"},
        {"run of 4 at the end", "abcdxxxx"},
        {"run of 5", "xxxxx"},
        {"run of 255", std::string(255, 'r')},
        {"run of 256", std::string(256, 'r')},
        {"run of 259 then 260", std::string(259, 'r') + std::string(260, 's')},
        {"runs of every edge length", runs},
        {"long run of zeros", std::string(3000000, '\0')},
        {"all byte values", all_values},
        {"all byte values, repeated",
         [&] {
             // 512000 bytes of pure repetition, which fit one block at level 9 and need several at
             // level 1.
             std::string s;
             for (int i = 0; i < 2000; ++i) s += all_values;
             return s;
         }()},
        {"random bytes, several blocks", random_bytes(1300000, 1)},
        {"random small alphabet", random_bytes(250000, 2, 3)},
        {"text",
         [] {
             std::string s;
             for (int i = 0; s.size() < 400000; ++i)
                 s += "v " + std::to_string(i % 977) + ".5 " + std::to_string(i % 13) + " 1.0\n";
             return s;
         }()},
        {"periodic",
         [] {
             // 60000 whole copies of "abcab". In the single block of level 9, equal rotations
             // split the rows into cycles of five, so the decoder must go round one cycle 60000
             // times to produce the text.
             std::string s;
             while (s.size() < 300000) s += "abcab";
             return s;
         }()},
        {"one block filled exactly", block_exactly},
    };
}

// Levels 1 and 9 set blocks of 100000 and 900000 bytes, so the same data is cut at different
// places. The 3000000 zeros still fit one level 1 block: each 259 of them shrink to five bytes
// before sorting, about 58000 in all.
TEST(Bzip2Decoder, DecodesWhatLibbz2WritesAtEveryRunAndBlockEdge) {
    for (const RoundTrip& trip : round_trips())
        for (int level : {1, 9}) {
            SCOPED_TRACE(std::string(trip.name) + ", level " + std::to_string(level));
            const std::string stream = compress(trip.data, level);
            const std::optional<std::string> decoded = our_decode(stream, trip.data.size());
            ASSERT_TRUE(decoded.has_value());
            EXPECT_TRUE(*decoded == trip.data);
        }
}

TEST(Bzip2Decoder, RejectsADeclaredSizeOtherThanTheStreams) {
    for (const RoundTrip& trip : round_trips()) {
        SCOPED_TRACE(trip.name);
        const std::string stream = compress(trip.data, 1);
        EXPECT_FALSE(our_decode(stream, trip.data.size() + 1));
        // Empty data has no smaller size: the unsigned subtraction would wrap round.
        if (!trip.data.empty()) {
            EXPECT_FALSE(our_decode(stream, trip.data.size() - 1));
        }
    }
}

// A flip need not spoil a stream: bit 31 turns level '9' into '8', which a small block still fits.
// So the test asks for libbz2's verdict, not for refusal.
TEST(Bzip2Decoder, AgreesWithLibbz2OnEverySingleBitFlip) {
    const struct {
        const char* name;
        std::string data;
        int level;
    } cases[] = {
        {"text", "the quick brown fox jumps over the lazy dog, again and again and again", 9},
        {"runs", std::string(70, 'a') + "bbbbbcccc" + std::string(300, 'd') + "e", 1},
        {"two blocks", random_bytes(99990, 3, 2) + random_bytes(30000, 4, 200), 1},
    };
    for (const auto& c : cases) {
        const std::string stream = compress(c.data, c.level);
        // A long stream gets a sample of flips, spread over it.
        const size_t step = stream.size() > 2000 ? stream.size() * 8 / 300 + 1 : 1;
        for (size_t bit = 0; bit < stream.size() * 8; bit += step) {
            std::string damaged = stream;
            damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (0x80 >> (bit % 8)));
            expect_same_verdict(damaged, c.data.size(),
                                std::string(c.name) + ", bit " + std::to_string(bit));
            // Stops at the first disagreement, as the helper's ASSERT does not end this loop.
            if (HasFatalFailure()) return;
        }
    }
}

TEST(Bzip2Decoder, RejectsEveryTruncation) {
    const std::string data = random_bytes(150000, 5, 16);
    const std::string stream = compress(data, 1);
    // Each of the first 200 lengths is tried, which covers the header and the first block's
    // leading fields; after that about 150 cuts are spread over both blocks.
    for (size_t size = 0; size < stream.size(); size += size < 200 ? 1 : stream.size() / 150)
        EXPECT_FALSE(our_decode(stream.substr(0, size), data.size())) << size;
    // The last byte holds the end of the checksum, then padding.
    EXPECT_FALSE(our_decode(stream.substr(0, stream.size() - 1), data.size()));
}

TEST(Bzip2Decoder, RejectsAStreamCutWhereTheMissingBitsAreZeros) {
    // Past the end the bit reader reads zeros: a stream whose last byte is zero, cut before it,
    // decodes right but for that.
    for (int i = 0;; ++i) {
        // Whether the last byte is zero depends on the checksum, so the number in the text is
        // raised until a stream ends that way.
        const std::string data = "stream " + std::to_string(i);
        const std::string stream = compress(data, 9);
        if (stream.back() != '\0') continue;
        const std::string cut = stream.substr(0, stream.size() - 1);
        EXPECT_FALSE(our_decode(cut, data.size()));
        expect_same_verdict(cut, data.size(), data);
        // The uncut stream decodes, so the missing byte alone explains the refusal above.
        EXPECT_EQ(our_decode(stream, data.size()), data);
        break;
    }
}

TEST(Bzip2Decoder, RejectsAnOriginOutsideTheBlockOrElsewhereInIt) {
    const std::string data = "origin of the rotations: the row that is the text itself";
    const std::string stream = compress(data, 9);
    const uint32_t origin = get_bits(stream, kOriginBit, 24);
    // Rows run from 0 to data.size() - 1, since the text has no run of four to change its length.
    // The first two values are neighbours of the true row, and a row inside the block yields a
    // rotation of the text, which only the checksum exposes. The others lie past the block, up to
    // the largest 24-bit value.
    for (uint32_t wrong : {origin + 1, origin ^ 1u, uint32_t(data.size()),
                           uint32_t(data.size()) + 1, 900000u, 900011u, 0xffffffu}) {
        std::string damaged = stream;
        set_bits(damaged, kOriginBit, 24, wrong);
        EXPECT_FALSE(our_decode(damaged, data.size())) << wrong;
        expect_same_verdict(damaged, data.size(), "origin " + std::to_string(wrong));
    }
}

TEST(Bzip2Decoder, ChecksBlockAndStreamChecksums) {
    const std::string data = random_bytes(250000, 6, 40);
    const std::string stream = compress(data, 1);
    const size_t combined = combined_crc_bit(stream);
    // The first and last bit of each checksum. At level 1 the data takes three blocks, so the
    // combined checksum is a value of its own and not a copy of the first block's.
    for (size_t bit : {kBlockCrcBit, kBlockCrcBit + 31, combined, combined + 31}) {
        std::string damaged = stream;
        set_bits(damaged, bit, 1, get_bits(damaged, bit, 1) ^ 1);
        EXPECT_FALSE(our_decode(damaged, data.size())) << bit;
    }
}

TEST(Bzip2Decoder, DecodesTheFirstOfConcatenatedStreamsOnly) {
    const std::string first = "first stream";
    const std::string second = "and the second";
    const std::string streams = compress(first, 9) + compress(second, 9);
    // Decoding ends with the first stream, so declaring 26 bytes for both texts fails after 12,
    // while whatever follows the first stream does no harm.
    const struct {
        std::string stream;
        size_t declared;
        bool accepted;
    } cases[] = {
        {streams, first.size(), true},
        {streams, first.size() + second.size(), false},
        {compress(first, 9) + "trailing bytes", first.size(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(our_decode(c.stream, c.declared).has_value(), c.accepted) << c.declared;
        expect_same_verdict(c.stream, c.declared, "concatenated, " + std::to_string(c.declared));
    }
    EXPECT_EQ(our_decode(streams, first.size()), first);
}

TEST(Bzip2Decoder, UndoesRandomisedBlocks) {
    // No byte within one of its neighbours, so flipping low bits makes no four-byte runs.
    std::string data;
    // Clearing the low bit gives 0, 36, 74, 110 and so on. With no runs before or after flipping,
    // block and text have the same bytes at the same positions, so flipping the text equals
    // flipping the block.
    for (size_t i = 0; i < 5000; ++i) data += static_cast<char>((i * 37) & 0xfe);
    std::string stream = compress(data, 9);
    // The block's text as an old compressor would have flipped it; flipping is its own inverse.
    std::string flipped = data;
    undo_randomisation(reinterpret_cast<uint8_t*>(flipped.data()), flipped.size());
    ASSERT_NE(flipped, data);
    std::string randomised = compress(flipped, 9);
    // The checksum covers the text after the flips are undone, so it is taken from `data`, while
    // compress() stored that of `flipped`. With a single block the stream's checksum equals the
    // block's, and one value serves both fields.
    const uint32_t crc = bzip2_crc(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    set_bits(randomised, kRandomisedBit, 1, 1);
    set_bits(randomised, kBlockCrcBit, 32, crc);
    set_bits(randomised, combined_crc_bit(randomised), 32, crc);
    // libbz2 must accept the patched stream first, which shows that it was built correctly before
    // our decoder is judged on it.
    ASSERT_EQ(reference_decode(randomised, data.size()), data);
    EXPECT_EQ(our_decode(randomised, data.size()), data);
}

TEST(Bzip2Decoder, RejectsBadHeaders) {
    const std::string small = compress("header", 9);
    const std::string large_data = random_bytes(150000, 8);
    const std::string large = compress(large_data, 9);
    // '0' and ':' are the characters just outside '1' to '9'. "BZh9" with 0 bytes declared has the
    // right size but no end of stream. The last case puts a level 1 header on a block of about
    // 150000 bytes.
    const struct {
        std::string stream;
        size_t declared;
    } cases[] = {
        {"", 6},
        {"B", 6},
        {"BZh", 6},
        {"BZh9", 0},
        {"BZh0" + small.substr(4), 6},
        {"BZh:" + small.substr(4), 6},
        {"BZH9" + small.substr(4), 6},
        {"bZh9" + small.substr(4), 6},
        // A block larger than the block size the header states.
        {"BZh1" + large.substr(4), large_data.size()},
    };
    for (const auto& c : cases) {
        expect_same_verdict(c.stream, c.declared, c.stream.substr(0, 4));
        EXPECT_FALSE(our_decode(c.stream, c.declared)) << c.stream.substr(0, 4);
    }
    EXPECT_TRUE(our_decode("BZh1" + small.substr(4), 6)) << "a small block fits any block size";
}

TEST(Bzip2Crc, MatchesTheStandardCheckValue) {
    const std::string check = "123456789";
    EXPECT_EQ(bzip2_crc(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xfc891918u);
    // Every split of a longer input gives the same sum as one pass.
    const std::string data = random_bytes(100, 7);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    const uint32_t whole = bzip2_crc(bytes, data.size());
    // bzip2_crc_update carries the raw register: it starts at all ones and is inverted once, after
    // the last piece. Splits at 0 and 100 also pass an empty piece.
    for (size_t split = 0; split <= data.size(); ++split)
        EXPECT_EQ(~bzip2_crc_update(bzip2_crc_update(0xffffffffu, bytes, split), bytes + split,
                                    data.size() - split),
                  whole)
            << split;
}

}  // namespace
}  // namespace wf
