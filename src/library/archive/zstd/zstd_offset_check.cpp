/*
 * Tells whether a compressed block holds a match offset larger than the frame's window, without
 * producing output. It steps over the literals section, reads the three code tables, and walks the
 * sequence bits only if the offset table has a code large enough to pass the window. Tables carry
 * over from block to block, because a block may repeat the previous ones, so a frame's compressed
 * blocks must be checked in order after start_frame. Once a block can't be read, the tables can't
 * be relied on and later blocks are answered Unread until the next frame starts.
 */
#include "library/archive/zstd/zstd_offset_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

namespace wf {
namespace {

using Table = ZstdOffsetCheck::Table;

// RFC 8878, 3.1.1.3.2.2: the distributions of the predefined mode.
constexpr std::array<int16_t, 36> kLiteralLengthDefault{4, 3, 2, 2, 2, 2, 2, 2, 2,  2,  2,  2,
                                                        2, 1, 1, 1, 2, 2, 2, 2, 2,  2,  2,  2,
                                                        2, 3, 2, 1, 1, 1, 1, 1, -1, -1, -1, -1};
constexpr std::array<int16_t, 53> kMatchLengthDefault{
    1, 4, 3, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  1,  1,  1,  1,  1,  1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1};
// A count is the number of table cells a symbol gets; -1 also takes one cell, placed at the
// table's end. Here they add up to 32 cells, the 2^5 that the default log of kOffsets asks for.
constexpr std::array<int16_t, 29> kOffsetDefault{1, 1, 1, 1, 1, 1, 2, 2, 2, 1,  1,  1,  1,  1, 1,
                                                 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1};
// Extra bits after each literal length and match length code (3.1.1.3.2.1.1).
constexpr std::array<unsigned char, 36> kLiteralLengthBits{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  1,  1,
    1, 1, 2, 2, 3, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::array<unsigned char, 53> kMatchLengthBits{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0, 0,
    0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The limits and predefined distribution of one of the three codes. max_symbol and max_log bound
// what a block may declare, and thereby the table sizes and the indexes used on the fixed arrays.
struct Code {
    unsigned max_symbol;
    unsigned max_log;
    const int16_t* defaults;
    size_t default_count;
    unsigned default_log;
};
constexpr Code kLiteralLengths{35, 9, kLiteralLengthDefault.data(), kLiteralLengthDefault.size(),
                               6};
// Code 31 takes 31 extra bits, the most that one backward read is asked for.
constexpr Code kOffsets{31, 8, kOffsetDefault.data(), kOffsetDefault.size(), 5};
constexpr Code kMatchLengths{52, 9, kMatchLengthDefault.data(), kMatchLengthDefault.size(), 6};

// Bits read from the front, least significant first; past the end they read as zeros.
class ForwardBits {
public:
    ForwardBits(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}
    // Five bytes cover the widest request, 10 bits, at whatever bit position it starts. The
    // position may run past the end, so the caller compares bytes_used with the size afterwards.
    uint32_t peek(unsigned count) const {
        uint64_t word = 0;
        const size_t first = position_ / 8;
        for (size_t i = 0; i < 5 && first + i < size_; ++i)
            word |= static_cast<uint64_t>(bytes_[first + i]) << (8 * i);
        return static_cast<uint32_t>((word >> (position_ % 8)) & ((uint64_t{1} << count) - 1));
    }
    void skip(unsigned count) { position_ += count; }
    uint32_t read(unsigned count) {
        const uint32_t value = peek(count);
        skip(count);
        return value;
    }
    size_t bytes_used() const { return (position_ + 7) / 8; }

private:
    const unsigned char* bytes_;
    size_t size_;
    size_t position_ = 0;
};

// Bits read from the back, most significant first, after the end mark (3.1.1.3.2.1 and 4.1);
// past the start they read as zeros (the decoder refuses such a block on its own).
class BackwardBits {
public:
    // False when the last byte holds no end mark.
    bool start(const unsigned char* bytes, size_t size) {
        if (size == 0 || bytes[size - 1] == 0) return false;
        bytes_ = bytes;
        // The highest set bit of the last byte is the mark, and the bits below it are data: two
        // bytes ending in 0x05 leave 8 + 2 = 10 bits.
        left_ = 8 * (size - 1) + static_cast<size_t>(std::bit_width(bytes[size - 1])) - 1;
        return true;
    }
    uint32_t read(unsigned count) {
        if (count == 0) return 0;
        if (left_ < count) {
            const auto available = static_cast<unsigned>(left_);
            // The missing low bits become zeros: with 3 bits left and 5 wanted, the 3 are read and
            // shifted up by 2. The inner call leaves nothing, so later reads give 0.
            return read(available) << (count - available);
        }
        left_ -= count;
        const size_t first = left_ / 8;
        uint64_t word = 0;
        // Six bytes hold the widest case, 31 bits starting up to 7 bits into a byte. The second
        // bound stops at the last byte this read needs.
        for (size_t i = 0; i < 6 && first + i < (left_ + count + 7) / 8; ++i)
            word |= static_cast<uint64_t>(bytes_[first + i]) << (8 * i);
        return static_cast<uint32_t>((word >> (left_ % 8)) & ((uint64_t{1} << count) - 1));
    }

private:
    const unsigned char* bytes_ = nullptr;
    size_t left_ = 0;
};

// Stores the counts and drops the old decoding table without building a new one, as many blocks
// are settled by largest_symbol alone. Symbols with count -1 are part of that maximum, since they
// can occur too.
void set_distribution(const int16_t* counts, size_t count, unsigned log, Table& table) {
    std::copy(counts, counts + count, table.counts);
    table.count = count;
    table.log = log;
    table.largest_symbol = 0;
    for (size_t s = 0; s < count; ++s)
        if (counts[s] != 0) table.largest_symbol = static_cast<unsigned>(s);
    table.set = true;
    table.built = false;
}

// The decoding table of the distribution (4.1.1): false when the distribution does not fill it.
bool build_table(Table& table) {
    // A repeated table keeps its built form, so it is not laid out again for the next block.
    if (table.built) return true;
    const int16_t* counts = table.counts;
    const size_t count = table.count;
    const unsigned log = table.log;
    const size_t size = size_t{1} << log;
    table.symbol.assign(size, 0);
    table.bits.assign(size, 0);
    table.base.assign(size, 0);
    std::array<uint32_t, 64> next{};
    size_t high = size - 1;
    for (size_t s = 0; s < count; ++s) {
        // Symbols of count -1 fill cells from the end downwards, and `high` marks the last cell
        // left for the others.
        if (counts[s] == -1) {
            table.symbol[high--] = static_cast<unsigned char>(s);
            next[s] = 1;
        } else {
            next[s] = static_cast<uint32_t>(counts[s]);
        }
    }
    // The step is odd for the sizes used here, so with a power-of-two size the walk visits each
    // cell once before coming back to 0. For 64 cells it is 32 + 8 + 3 = 43.
    const size_t step = (size >> 1) + (size >> 3) + 3;
    const size_t mask = size - 1;
    size_t position = 0;
    for (size_t s = 0; s < count; ++s) {
        for (int i = 0; i < counts[s]; ++i) {
            table.symbol[position] = static_cast<unsigned char>(s);
            // Cells above `high` are already taken by -1 symbols and are stepped over.
            do position = (position + step) & mask;
            while (position > high);
        }
    }
    // The walk is back at 0 when the counts have filled the free cells exactly; another position
    // means they don't match the table size.
    if (position != 0) return false;
    for (size_t state = 0; state < size; ++state) {
        // The cells of a symbol are numbered upwards from its count, in state order. With 32 cells
        // and a count of 3, n is 3, 4, 5: the first reads 4 bits from base 16, the others 3 bits
        // from bases 0 and 8. Together they reach the states 0 to 31 once each.
        const uint32_t n = next[table.symbol[state]]++;
        if (n == 0) return false;
        const unsigned bits = log - (static_cast<unsigned>(std::bit_width(n)) - 1);
        table.bits[state] = static_cast<unsigned char>(bits);
        table.base[state] = static_cast<uint16_t>((n << bits) - size);
    }
    table.built = true;
    return true;
}

// A distribution as a compressed table describes it (4.1.1); the bytes it takes, or nullopt.
std::optional<size_t> read_distribution(const unsigned char* bytes, size_t size, const Code& code,
                                        Table& table) {
    ForwardBits bits(bytes, size);
    const unsigned log = bits.read(4) + 5;
    if (log > code.max_log) return std::nullopt;
    std::array<int16_t, 64> counts{};
    // One more than the cells left to give out, so the distribution is complete when this reaches
    // 1.
    int remaining = (1 << log) + 1;
    int threshold = 1 << log;
    unsigned width = log + 1;
    unsigned symbol = 0;
    bool previous_zero = false;
    while (remaining > 1 && symbol <= code.max_symbol) {
        // After a zero count come 2-bit repeat flags, each skipping that many further symbols of
        // count zero; a 3 means another flag follows. Bits past the end read as 0, so the loop
        // stops on cut input.
        if (previous_zero) {
            for (;;) {
                const unsigned repeat = bits.read(2);
                symbol += repeat;
                if (repeat != 3) break;
            }
            if (symbol > code.max_symbol) return std::nullopt;
        }
        // The values 0 to `remaining` don't fill a whole number of bits, so the lowest `max` of
        // them are stored one bit shorter. With remaining 33 and threshold 32, max is 30: 0 to 29
        // take 5 bits and 30 to 33 take 6.
        const int max = (2 * threshold - 1) - remaining;
        const int value = static_cast<int>(bits.peek(width));
        int count;
        if ((value & (threshold - 1)) < max) {
            count = value & (threshold - 1);
            bits.skip(width - 1);
        } else {
            count = value & (2 * threshold - 1);
            // Long forms with the top bit set are moved down to follow the others: 62 and 63
            // become 32 and 33 in the case above.
            if (count >= threshold) count -= max;
            bits.skip(width);
        }
        // Stored values are one higher than the count, which leaves 0 to stand for -1. A count of
        // -1 still uses up one cell.
        --count;
        remaining -= count < 0 ? -count : count;
        counts[symbol++] = static_cast<int16_t>(count);
        previous_zero = count == 0;
        if (remaining <= 1) break;
        // Fewer cells left means smaller possible values, so the field narrows: at remaining 20
        // the threshold falls from 32 to 16 and the width from 6 to 5.
        while (remaining < threshold) {
            --width;
            threshold >>= 1;
        }
    }
    // Refuses counts that overshoot or fall short of the table, and a description that ran past
    // its bytes and was read as zeros.
    if (remaining != 1 || bits.bytes_used() > size) return std::nullopt;
    set_distribution(counts.data(), symbol, log, table);
    return bits.bytes_used();
}

// Sets a code's table for the block from its mode (3.1.1.3.2.1): the bytes it takes, or nullopt.
std::optional<size_t> read_table(unsigned mode, const unsigned char* bytes, size_t size,
                                 const Code& code, Table& table) {
    switch (mode) {
        case 0:
            set_distribution(code.defaults, code.default_count, code.default_log, table);
            return 0;
        case 1: {
            // One symbol, every time: a distribution of one state.
            if (size < 1 || bytes[0] > code.max_symbol) return std::nullopt;
            int16_t counts[64] = {};
            counts[bytes[0]] = 1;
            // With log 0 the single state reads no bits and leads back to itself, so this symbol
            // comes up for the whole block.
            set_distribution(counts, bytes[0] + size_t{1}, 0, table);
            return 1;
        }
        case 2:
            return read_distribution(bytes, size, code, table);
        default:
            // Mode 3 repeats the table of an earlier block, whichever mode that one came from, and
            // needs one set since the frame began.
            if (!table.set) return std::nullopt;
            return 0;
    }
}

// The bytes of the literals section (3.1.1.3.1), or nullopt.
std::optional<size_t> literals_section_size(const unsigned char* bytes, size_t size) {
    if (size < 1) return std::nullopt;
    const unsigned type = bytes[0] & 3;
    const unsigned format = (bytes[0] >> 2) & 3;
    if (type < 2) {  // raw or RLE
        size_t header = 1;
        // The short form has its size in the upper five bits: byte 0x28 is raw with 5 literals, so
        // the section takes 6 bytes. An RLE section holds one byte after its header, whatever its
        // regenerated size.
        size_t regenerated = bytes[0] >> 3;
        if (format == 1 || format == 3) {
            header = format == 1 ? 2 : 3;
            if (size < header) return std::nullopt;
            regenerated = (bytes[0] >> 4) + (size_t{bytes[1]} << 4) +
                          (format == 3 ? size_t{bytes[2]} << 12 : 0);
        }
        return header + (type == 0 ? regenerated : 1);
    }
    const size_t header = format < 2 ? 3 : format == 2 ? 4 : 5;
    if (size < header) return std::nullopt;
    uint64_t value = 0;
    for (size_t i = 0; i < header; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    const unsigned field = format < 2 ? 10 : format == 2 ? 14 : 18;
    // Four bits of type and format come first, then the regenerated size, then the compressed
    // size, both `field` bits wide. For a 3-byte header that is 4 + 10 + 10 = 24 bits.
    const size_t compressed = static_cast<size_t>((value >> (4 + field)) & ((1u << field) - 1));
    return header + compressed;
}

}  // namespace

// Must come before a frame's first block. Clearing `set` keeps a repeat mode from reaching back
// into the previous frame's tables.
void ZstdOffsetCheck::start_frame(uint64_t window) {
    window_ = window;
    lost_ = false;
    literal_lengths_.set = offsets_.set = match_lengths_.set = false;
}

ZstdOffsetCheck::Verdict ZstdOffsetCheck::check_block(const unsigned char* block, size_t size) {
    if (lost_) return Verdict::Unread;
    const auto unread = [&] {
        // A failure may come after some tables were already replaced, so a later repeat mode could
        // mean the wrong table. The flag holds until start_frame.
        lost_ = true;
        return Verdict::Unread;
    };
    // A block without a sequences section the decoder refuses on its own.
    const std::optional<size_t> literals = literals_section_size(block, size);
    if (!literals || *literals >= size) return unread();
    const unsigned char* p = block + *literals;
    const unsigned char* end = block + size;
    size_t sequences = p[0];
    // Without sequences there are no offsets. The tables stay as they were for a later block to
    // repeat.
    if (sequences == 0) return Verdict::Fits;
    if (sequences < 128) {
        ++p;
    } else if (sequences < 255) {
        if (end - p < 2) return unread();
        // Bytes 0x81 0x02 give (1 << 8) + 2 = 258 sequences.
        sequences = ((sequences - 128) << 8) + p[1];
        p += 2;
    } else {
        if (end - p < 3) return unread();
        sequences = p[1] + (size_t{p[2]} << 8) + 0x7F00;
        p += 3;
    }
    if (p >= end) return unread();
    const unsigned modes = *p++;
    if ((modes & 3) != 0) return unread();
    const std::pair<const Code*, Table*> codes[] = {{&kLiteralLengths, &literal_lengths_},
                                                    {&kOffsets, &offsets_},
                                                    {&kMatchLengths, &match_lengths_}};
    for (int i = 0; i < 3; ++i) {
        // Modes sit from the top bits down, in the order their tables follow: 0x90 means mode 2
        // for literal lengths, 1 for offsets and 0 for match lengths.
        const unsigned mode = (modes >> (6 - 2 * i)) & 3;
        const std::optional<size_t> used =
            read_table(mode, p, static_cast<size_t>(end - p), *codes[i].first, *codes[i].second);
        if (!used) return unread();
        p += *used;
    }
    // An offset code c stands for offset values up to 2^(c+1) - 1, offsets up to 3 less: with no
    // code in the table that can pass the window, no sequence needs reading.
    const unsigned largest = offsets_.largest_symbol;
    // With a window of 131072, largest code 16 gives 131068 and the block fits unread; code 17
    // gives 262140, so its sequences are walked.
    if (largest >= 62 || (uint64_t{1} << (largest + 1)) - 4 <= window_) return Verdict::Fits;

    BackwardBits bits;
    if (!build_table(literal_lengths_) || !build_table(offsets_) || !build_table(match_lengths_) ||
        !bits.start(p, static_cast<size_t>(end - p)))
        return unread();
    // The stream has no markers between fields: the starting states come as literal length,
    // offset, match length, and a swapped read would garble what follows.
    uint32_t literal_state = bits.read(literal_lengths_.log);
    uint32_t offset_state = bits.read(offsets_.log);
    uint32_t match_state = bits.read(match_lengths_.log);
    for (size_t i = 0; i < sequences; ++i) {
        const unsigned offset_code = offsets_.symbol[offset_state];
        const unsigned match_code = match_lengths_.symbol[match_state];
        const unsigned literal_code = literal_lengths_.symbol[literal_state];
        if (offset_code > 31 || match_code >= kMatchLengthBits.size() ||
            literal_code >= kLiteralLengthBits.size())
            return unread();
        // For a window of 131072, code 17 with extra bits 3 gives 131075, an offset of 131072 that
        // still fits; extra bits 4 would exceed it.
        const uint64_t offset_value = (uint64_t{1} << offset_code) + bits.read(offset_code);
        // Values 1 to 3 repeat earlier offsets, each checked when it first came.
        if (offset_value > 3 && offset_value - 3 > window_) return Verdict::Exceeds;
        // The lengths themselves don't matter here, but their extra bits must be consumed, match
        // before literal, to reach the state bits.
        bits.read(kMatchLengthBits[match_code]);
        bits.read(kLiteralLengthBits[literal_code]);
        // The last sequence has no state bits after it.
        if (i + 1 == sequences) break;
        // States advance in a different order from their first reading: literal length, match
        // length, offset.
        literal_state =
            literal_lengths_.base[literal_state] + bits.read(literal_lengths_.bits[literal_state]);
        match_state =
            match_lengths_.base[match_state] + bits.read(match_lengths_.bits[match_state]);
        offset_state = offsets_.base[offset_state] + bits.read(offsets_.bits[offset_state]);
    }
    return Verdict::Fits;
}

}  // namespace wf
