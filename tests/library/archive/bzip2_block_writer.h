#pragma once
// bzip2 streams written field by field, for tests: blocks with any table, selector, symbol and
// origin, also those no compressor writes, each with the checksum of what libbz2 decodes it to.

#include <bzlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/archive/bzip2/bzip2_crc.h"

namespace wf::test {

inline constexpr int kRunA = 0;
inline constexpr int kRunB = 1;

class BitWriter {
public:
    void put(uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0) bytes_ += '\0';
            if ((value >> i) & 1)
                bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> (used_ % 8)));
            ++used_;
        }
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    size_t used_ = 0;
};

// One block, written field by field. Symbols are coded with the canonical code of their group's
// table (so tables used for symbols must be proper prefix codes).
struct Block {
    std::string values = "abc";             // byte values in use
    std::vector<std::vector<int>> lengths;  // per table; empty: all 2 tables of length 5
    std::vector<int> selector_positions;    // move-to-front coded; empty: one per group of 50
    int declared_selectors = -1;            // -1: as many as selector_positions
    int declared_tables = -1;               // -1: as many as lengths
    std::vector<int> symbols;               // end of block appended unless omitted
    bool end_of_block = true;
    std::string raw_symbol_bits;  // written instead of symbols when not empty ("0101...")
    uint32_t origin = 0;
    // When set, the checksum of this text: what a decoder missing the check under test would
    // produce, so that only that check can refuse the block.
    std::optional<std::string> checksum_text;
};

inline int symbol_count(const Block& block) {
    return static_cast<int>(block.values.size()) + 2;
}

inline std::vector<std::vector<int>> tables_of(const Block& block) {
    if (!block.lengths.empty()) return block.lengths;
    return {std::vector<int>(static_cast<size_t>(symbol_count(block)), 5),
            std::vector<int>(static_cast<size_t>(symbol_count(block)), 5)};
}

// Canonical codes in the order the reference decoder assigns them.
inline std::vector<uint32_t> codes_of(const std::vector<int>& lengths) {
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0;
    for (int length = 1; length <= 20; ++length) {
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == length) codes[s] = code++;
        code <<= 1;
    }
    return codes;
}

inline std::string write_stream(const Block& block, char level, uint32_t crc) {
    BitWriter out;
    for (char c : std::string("BZh") + level) out.put(static_cast<uint8_t>(c), 8);
    out.put(0x314159265359, 48);
    out.put(crc, 32);
    out.put(0, 1);
    out.put(block.origin, 24);
    bool used[256] = {};
    for (char v : block.values) used[static_cast<uint8_t>(v)] = true;
    uint32_t groups = 0;
    for (int g = 0; g < 16; ++g)
        for (int m = 0; m < 16; ++m)
            if (used[g * 16 + m]) groups |= 0x8000u >> g;
    out.put(groups, 16);
    for (int g = 0; g < 16; ++g) {
        if (!(groups & (0x8000u >> g))) continue;
        uint32_t members = 0;
        for (int m = 0; m < 16; ++m)
            if (used[g * 16 + m]) members |= 0x8000u >> m;
        out.put(members, 16);
    }
    const std::vector<std::vector<int>> tables = tables_of(block);
    std::vector<int> symbols = block.symbols;
    if (block.end_of_block) symbols.push_back(symbol_count(block) - 1);
    std::vector<int> positions = block.selector_positions;
    if (positions.empty()) positions.assign((symbols.size() + 49) / 50, 0);
    out.put(static_cast<uint32_t>(block.declared_tables < 0 ? static_cast<int>(tables.size())
                                                            : block.declared_tables),
            3);
    out.put(static_cast<uint32_t>(block.declared_selectors < 0 ? static_cast<int>(positions.size())
                                                               : block.declared_selectors),
            15);
    std::vector<int> order = {0, 1, 2, 3, 4, 5};
    std::vector<int> selectors;
    for (int position : positions) {
        for (int i = 0; i < position; ++i) out.put(1, 1);
        out.put(0, 1);
        const int table = order[static_cast<size_t>(position % 6)];
        order.erase(order.begin() + position % 6);
        order.insert(order.begin(), table);
        selectors.push_back(table);
    }
    for (const std::vector<int>& lengths : tables) {
        int current = lengths.empty() ? 5 : lengths[0];
        out.put(static_cast<uint32_t>(current) & 31, 5);
        for (int length : lengths) {
            for (; current < length; ++current) out.put(2, 2);
            for (; current > length; --current) out.put(3, 2);
            out.put(0, 1);
        }
    }
    for (char bit : block.raw_symbol_bits) out.put(bit == '1', 1);
    if (!block.raw_symbol_bits.empty()) symbols.clear();
    for (size_t i = 0; i < symbols.size(); ++i) {
        // Symbols past the last selector, or a selector past the tables, are refused before they
        // are decoded: they are coded with the last selector and the last table.
        const auto table =
            std::min(static_cast<size_t>(selectors[std::min(i / 50, selectors.size() - 1)]),
                     tables.size() - 1);
        const std::vector<int>& lengths = tables[table];
        const auto s = static_cast<size_t>(symbols[i]);
        out.put(codes_of(lengths)[s], lengths[s]);
    }
    out.put(0x177245385090, 48);
    out.put(crc, 32);  // one block: the stream checksum equals the block's
    return out.bytes();
}

// What libbz2 decodes the block to before it checks the checksum (empty when it rejects sooner).
inline std::string reference_output(const std::string& stream) {
    bz_stream strm{};
    BZ2_bzDecompressInit(&strm, 0, 0);
    std::string out(8 << 20, '\0');
    strm.next_in = const_cast<char*>(stream.data());
    strm.avail_in = static_cast<unsigned int>(stream.size());
    strm.next_out = out.data();
    strm.avail_out = static_cast<unsigned int>(out.size());
    BZ2_bzDecompress(&strm);
    out.resize(strm.total_out_lo32);
    BZ2_bzDecompressEnd(&strm);
    return out;
}

// The block written with the checksum of what it decodes to, so that only the field under test
// decides.
inline std::string stream_of(const Block& block, char level = '9') {
    const std::string output = block.checksum_text
                                   ? *block.checksum_text
                                   : reference_output(write_stream(block, level, 0));
    return write_stream(block, level,
                        bzip2_crc(reinterpret_cast<const uint8_t*>(output.data()), output.size()));
}

inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Symbols 2.. are move-to-front positions 1..; a run of `length` copies of the front byte.
inline std::vector<int> run_of(uint64_t length) {
    std::vector<int> symbols;
    for (uint64_t n = length + 1; n > 1; n >>= 1) symbols.push_back(n & 1 ? kRunB : kRunA);
    return symbols;
}

// `text` (no four equal bytes in a row) as a compressor codes it: the last column of its sorted
// rotations, move-to-front and zero-run coded, and the row of the text itself.
inline Block block_of(const std::string& text) {
    Block block;
    block.values.clear();
    for (int v = 0; v < 256; ++v)
        if (text.find(static_cast<char>(v)) != std::string::npos)
            block.values += static_cast<char>(v);
    const size_t n = text.size();
    std::vector<size_t> rows(n);
    for (size_t i = 0; i < n; ++i) rows[i] = i;
    std::sort(rows.begin(), rows.end(), [&](size_t a, size_t b) {
        return (text.substr(a) + text.substr(0, a)) < (text.substr(b) + text.substr(0, b));
    });
    std::string list = block.values;
    uint64_t zeros = 0;
    for (size_t row = 0; row < n; ++row) {
        if (rows[row] == 0) block.origin = static_cast<uint32_t>(row);
        const char c = text[(rows[row] + n - 1) % n];
        const size_t position = list.find(c);
        if (position == 0) {
            ++zeros;
            continue;
        }
        block.symbols = block.symbols + run_of(zeros);
        zeros = 0;
        block.symbols.push_back(static_cast<int>(position) + 1);
        list.erase(position, 1);
        list.insert(list.begin(), c);
    }
    block.symbols = block.symbols + run_of(zeros);
    return block;
}

}  // namespace wf::test
