/*
 * Decodes the entropy-coded part of a bzip2 block into its last column and counts each byte value
 * on the way. The symbol map, selectors and code lengths are read first, in stream order, since
 * each step depends on counts set by the ones before. The symbol loop then switches Huffman table
 * every 50 symbols and undoes the run and move-to-front coding in one pass. The column grows as
 * needed but never beyond the stream's block size.
 */
#include "library/archive/bzip2/bzip2_block_symbols.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "library/archive/bzip2/bzip2_huffman.h"
#include "library/archive/bzip2/bzip2_move_to_front.h"

namespace wf {
namespace {

constexpr int kMinTables = 2;
constexpr int kMaxTables = 6;
constexpr int kSymbolsPerSelector = 50;
// Enough selectors for the largest block; streams may name more, which are read and ignored.
constexpr int kMaxSelectors = 2 + 900000 / kSymbolsPerSelector;
constexpr int kRunA = 0;
constexpr int kRunB = 1;
// Bounds a run's length well above the largest block, so that the sum cannot overflow.
constexpr uint32_t kMaxRunWeight = 2 * 1024 * 1024;

struct CodingTables {
    int symbol_count = 0;      // byte values in use, plus the two run symbols and end of block
    uint8_t byte_values[256];  // the values in use, in order
    int table_count = 0;
    int selector_count = 0;
    uint8_t selectors[kMaxSelectors];
    Bzip2HuffmanTable tables[kMaxTables];
};

bool read_symbol_map(Bzip2BitReader& bits, CodingTables& coding) {
    const uint32_t groups = bits.read(16);
    int in_use = 0;
    for (int group = 0; group < 16; ++group) {
        if (!(groups & (0x8000u >> group))) continue;
        const uint32_t members = bits.read(16);
        for (int member = 0; member < 16; ++member)
            if (members & (0x8000u >> member))
                coding.byte_values[in_use++] = static_cast<uint8_t>(group * 16 + member);
    }
    if (in_use == 0) return false;
    // Position 0 of the move-to-front list is expressed by runs and needs no symbol of its own.
    // With three values in use, symbols 0 and 1 are runs, 2 and 3 are positions 1 and 2, and 4
    // ends the block: five in all.
    coding.symbol_count = in_use + 2;
    return true;
}

// Each selector is a move-to-front position in unary, ones ended by a zero. Position 2 in the
// order 0, 1, 2 selects table 2 and leaves 2, 0, 1. Surplus selectors must still be read to reach
// the code lengths.
bool read_selectors(Bzip2BitReader& bits, CodingTables& coding) {
    coding.table_count = static_cast<int>(bits.read(3));
    if (coding.table_count < kMinTables || coding.table_count > kMaxTables) return false;
    const int count = static_cast<int>(bits.read(15));
    if (count < 1) return false;
    uint8_t order[kMaxTables] = {0, 1, 2, 3, 4, 5};
    for (int i = 0; i < count; ++i) {
        int position = 0;
        while (bits.read_bit())
            if (++position >= coding.table_count) return false;
        if (i >= kMaxSelectors) continue;
        const uint8_t table = order[position];
        std::memmove(order + 1, order, static_cast<size_t>(position));
        order[0] = table;
        coding.selectors[i] = table;
    }
    coding.selector_count = count < kMaxSelectors ? count : kMaxSelectors;
    return true;
}

bool read_tables(Bzip2BitReader& bits, CodingTables& coding) {
    uint8_t lengths[Bzip2HuffmanTable::kMaxSymbols];
    for (int t = 0; t < coding.table_count; ++t) {
        int length = static_cast<int>(bits.read(5));
        for (int symbol = 0; symbol < coding.symbol_count; ++symbol) {
            // Lengths are coded as differences: 0 accepts the current length, 10 adds one and 11
            // subtracts one. From 5, the bits 100 give 6, which is also where the next symbol
            // starts. The range is checked at every step.
            for (;;) {
                if (length < 1 || length > Bzip2HuffmanTable::kMaxCodeLength) return false;
                if (!bits.read_bit()) break;
                length += bits.read_bit() ? -1 : 1;
            }
            lengths[symbol] = static_cast<uint8_t>(length);
        }
        coding.tables[t].build(lengths, coding.symbol_count);
    }
    return true;
}

Bzip2BlockRead read_symbols(Bzip2BitReader& bits, const CodingTables& coding,
                            Bzip2LastColumn& column) {
    using Read = Bzip2BlockRead;
    const int end_of_block = coding.symbol_count - 1;
    Bzip2MoveToFront list(coding.byte_values, coding.symbol_count - 2);
    std::memset(column.counts, 0, sizeof column.counts);
    uint8_t* out = column.bytes.get();
    uint32_t capacity = column.capacity;
    const uint32_t max_length = column.max_length;
    uint32_t length = 0;
    uint32_t run = 0;         // zero-run length so far
    uint32_t run_weight = 1;  // what the next run symbol counts for
    int selector = 0;
    // Room for `count` more bytes: within the block size, grown when the column is full.
    const auto make_room = [&](uint32_t count) {
        if (count > max_length - length) return Read::Invalid;
        if (!column.reserve(length + count, length)) return Read::NoMemory;
        out = column.bytes.get();
        capacity = column.capacity;
        return Read::Read;
    };
    for (;;) {
        if (selector >= coding.selector_count) return Read::Invalid;
        const Bzip2HuffmanTable& table = coding.tables[coding.selectors[selector++]];
        // Zeros read past the end still decode as symbols, so checking once per group limits how
        // long a truncated stream runs on.
        if (bits.overran()) return Read::Invalid;
        for (int left = kSymbolsPerSelector; left > 0; --left) {
            if (bits.available() < Bzip2HuffmanTable::kMaxCodeLength) bits.refill();
            const int symbol = table.decode(bits);
            if (symbol <= kRunB) {
                if (symbol < 0 || run_weight >= kMaxRunWeight) return Read::Invalid;
                // Run symbols are digits of a bijective base-2 number, lowest first: symbol 0 adds
                // the weight once, symbol 1 twice. Symbol 0 followed by 1 gives 1 + 4 = 5.
                run += run_weight << symbol;
                run_weight <<= 1;
                continue;
            }
            // A pending run is written before any other symbol takes effect, end of block
            // included, and repeats the value now at the front of the list.
            if (run) {
                if (run > capacity - length)
                    if (const Read room = make_room(run); room != Read::Read) return room;
                std::memset(out + length, list.front(), run);
                column.counts[list.front()] += run;
                length += run;
                run = 0;
                run_weight = 1;
            }
            if (symbol == end_of_block) {
                column.length = length;
                return Read::Read;
            }
            if (length >= capacity)
                if (const Read room = make_room(1); room != Read::Read) return room;
            const uint8_t value = list.take(static_cast<uint32_t>(symbol - 1));
            out[length++] = value;
            ++column.counts[value];
        }
    }
}

}  // namespace

// Grows from 4096 bytes by doubling, with max_length as the ceiling. On failure the old bytes and
// capacity remain as they were.
bool Bzip2LastColumn::reserve(uint32_t needed, uint32_t kept) {
    if (needed <= capacity) return true;
    // Doubling keeps the copies of a growing column linear in the block's length.
    constexpr uint32_t kSmallest = 4096;
    const uint32_t doubled = capacity > max_length / 2 ? max_length : capacity * 2;
    const uint32_t grown = std::max(needed, std::min(max_length, std::max(doubled, kSmallest)));
    std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[grown]);
    if (!larger) return false;
    if (kept) std::memcpy(larger.get(), bytes.get(), kept);
    bytes = std::move(larger);
    capacity = grown;
    return true;
}

Bzip2BlockRead read_block_symbols(Bzip2BitReader& bits, Bzip2LastColumn& column) {
    // Large (about 20 KiB): kept off the stack of extraction threads.
    thread_local CodingTables coding;
    if (!read_symbol_map(bits, coding) || !read_selectors(bits, coding) ||
        !read_tables(bits, coding))
        return Bzip2BlockRead::Invalid;
    return read_symbols(bits, coding, column);
}

}  // namespace wf
