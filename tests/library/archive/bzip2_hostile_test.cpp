// Hand-written bzip2 blocks with hostile fields (table counts, selectors, code lengths, runs, block
// overflow, origin): our decoder gives libbz2's verdict on each, without reading or writing
// outside its buffers.
#include <bzlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "library/archive/bzip2/bzip2_crc.h"
#include "library/archive/bzip2/bzip2_decoder.h"

namespace wf {
namespace {

constexpr int kRunA = 0;
constexpr int kRunB = 1;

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

int symbol_count(const Block& block) {
    return static_cast<int>(block.values.size()) + 2;
}

std::vector<std::vector<int>> tables_of(const Block& block) {
    if (!block.lengths.empty()) return block.lengths;
    return {std::vector<int>(static_cast<size_t>(symbol_count(block)), 5),
            std::vector<int>(static_cast<size_t>(symbol_count(block)), 5)};
}

// Canonical codes in the order the reference decoder assigns them.
std::vector<uint32_t> codes_of(const std::vector<int>& lengths) {
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0;
    for (int length = 1; length <= 20; ++length) {
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == length) codes[s] = code++;
        code <<= 1;
    }
    return codes;
}

std::string write_stream(const Block& block, char level, uint32_t crc) {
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
std::string reference_output(const std::string& stream) {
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
std::string stream_of(const Block& block, char level = '9') {
    const std::string output = block.checksum_text
                                   ? *block.checksum_text
                                   : reference_output(write_stream(block, level, 0));
    return write_stream(block, level,
                        bzip2_crc(reinterpret_cast<const uint8_t*>(output.data()), output.size()));
}

std::optional<std::string> reference_decode(const std::string& stream, size_t declared) {
    std::string out(declared + 1, '\0');
    auto length = static_cast<unsigned int>(out.size());
    if (BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(stream.data()),
                                   static_cast<unsigned int>(stream.size()), 0, 0) != BZ_OK ||
        length != declared)
        return std::nullopt;
    out.resize(declared);
    return out;
}

std::optional<std::string> our_decode(const std::string& stream, size_t declared) {
    std::string out(declared, '\0');
    if (!decode_bzip2(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(),
                      reinterpret_cast<uint8_t*>(out.data()), declared))
        return std::nullopt;
    return out;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Symbols 2.. are move-to-front positions 1..; a run of `length` copies of the front byte.
std::vector<int> run_of(uint64_t length) {
    std::vector<int> symbols;
    for (uint64_t n = length + 1; n > 1; n >>= 1) symbols.push_back(n & 1 ? kRunB : kRunA);
    return symbols;
}

// `text` (no four equal bytes in a row) as a compressor codes it: the last column of its sorted
// rotations, move-to-front and zero-run coded, and the row of the text itself.
Block block_of(const std::string& text) {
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

struct HostileCase {
    const char* name;
    Block block;
    char level;
    bool accepted;  // libbz2's verdict, checked as well
};

std::vector<HostileCase> hostile_cases() {
    // The text "cab" (last column "cab", the text's row 2), both tables' codes 5 bits long,
    // changed by `change`.
    const auto block = [](auto change) {
        Block b;
        b.symbols = {3, 2, 3};
        b.origin = 2;
        change(b);
        return b;
    };
    const auto lengths = [](std::vector<int> first, std::vector<int> second) {
        return [=](Block& b) { b.lengths = {first, second}; };
    };
    return {
        {"plain block", block([](Block&) {}), '9', true},
        {"origin at the block's end", block([](Block& b) { b.origin = 3; }), '9', false},
        {"no byte values in use", block([](Block& b) { b.values.clear(), b.symbols.clear(); }), '9',
         false},
        {"one table", block([](Block& b) {
             b.lengths = {{5, 5, 5, 5, 5}}, b.checksum_text = "cab";
         }),
         '9', false},
        {"seven tables", block([](Block& b) { b.declared_tables = 7; }), '9', false},
        {"no selectors", block([](Block& b) { b.declared_selectors = 0; }), '9', false},
        {"selector past the tables", block([](Block& b) { b.selector_positions = {2}; }), '9',
         false},
        // Selectors beyond what any block needs are read and ignored. (Placed before the next
        // case, whose refusal must not depend on selectors left over from an earlier block.)
        {"more selectors than any block needs",
         block([](Block& b) { b.selector_positions.assign(18010, 0); }), '9', true},
        {"symbols past the last selector",
         [] {
             const std::string text = "the quick brown fox jumps over the lazy dog, and again";
             Block b = block_of(text);
             b.selector_positions = {0};
             b.checksum_text = text;
             return b;
         }(),
         '9', false},
        {"text coded with many selectors", block_of("the quick brown fox jumps over the lazy dog"),
         '9', true},
        // Only the two run symbols and end of block are reachable: "0" ends the block, "10" is a
        // run symbol A, "11" a run symbol B.
        {"over-full code used for symbols", block([](Block& b) {
             b.lengths = {{2, 2, 2, 2, 1}, {5, 5, 5, 5, 5}}, b.raw_symbol_bits = "10110",
             b.origin = 0;
         }),
         '9', true},
        {"code length 0", block(lengths({0, 5, 5, 5, 5}, {5, 5, 5, 5, 5})), '9', false},
        {"code length 21", block(lengths({5, 5, 21, 5, 5}, {5, 5, 5, 5, 5})), '9', false},
        {"over-full code in a table never selected",
         block(lengths({3, 3, 3, 3, 3}, {1, 1, 1, 1, 1})), '9', true},
        {"incomplete code", block(lengths({3, 3, 3, 3, 3}, {5, 5, 5, 5, 5})), '9', true},
        {"no end of block", block([](Block& b) { b.end_of_block = false; }), '9', false},
        {"run filling a level-1 block",
         block([](Block& b) { b.symbols = run_of(99999) + std::vector<int>{2}, b.origin = 5; }),
         '1', true},
        {"run one past a level-1 block", block([](Block& b) {
             b.symbols = run_of(100001), b.origin = 0;
             b.checksum_text = std::string(20000 * (4 + 'a') + 1, 'a');
         }),
         '1', false},
        {"byte one past a level-1 block",
         block([](Block& b) { b.symbols = run_of(100000) + std::vector<int>{2}; }), '1', false},
        {"run weight past two million",
         block([](Block& b) { b.symbols = std::vector<int>(22, kRunA) + std::vector<int>{2}; }),
         '9', false},
        // The text "aaab" (last column "baaa") with its run of three written 2^32 longer.
        {"run length past 32 bits", block([](Block& b) {
             b.values = "ab", b.symbols = std::vector<int>{2, 2} + run_of(2 + (uint64_t{1} << 32));
             b.origin = 0, b.checksum_text = "aaab";
         }),
         '9', false},
        // The last column "aaaa" decodes to the text "aaaa", with no count after the four.
        {"four equal bytes ending the block",
         block([](Block& b) { b.symbols = run_of(4), b.origin = 0, b.checksum_text = "aaaa"; }),
         '9', false},
        {"three equal bytes ending the block",
         block([](Block& b) { b.symbols = run_of(3), b.origin = 0; }), '9', true},
    };
}

TEST(Bzip2Hostile, GivesLibbz2sVerdictOnEveryHostileField) {
    for (const HostileCase& c : hostile_cases()) {
        SCOPED_TRACE(c.name);
        const std::string stream = stream_of(c.block, c.level);
        const size_t declared =
            c.block.checksum_text ? c.block.checksum_text->size() : reference_output(stream).size();
        const std::optional<std::string> reference = reference_decode(stream, declared);
        ASSERT_EQ(reference.has_value(), c.accepted);
        const std::optional<std::string> ours = our_decode(stream, declared);
        ASSERT_EQ(ours.has_value(), c.accepted);
        if (ours) {
            EXPECT_TRUE(*ours == *reference);
        }
        // Every declared size other than the true one is refused, the largest blocks' included.
        EXPECT_FALSE(our_decode(stream, declared + 1));
    }
}

}  // namespace
}  // namespace wf
