// Hand-written bzip2 blocks with hostile fields (table counts, selectors, code lengths, runs, block
// overflow, origin): our decoder gives libbz2's verdict on each, without reading or writing
// outside its buffers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "library/archive/bzip2_block_writer.h"
#include "library/archive/bzip2_verdicts.h"

namespace wf {
namespace {

using namespace wf::test;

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
        // The last column "bac" puts rows 0 and 1 on one cycle and row 2 on another: no
        // compressor writes it. libbz2 walks forward from the origin round its cycle ("aba"); a
        // walk from both ends reads "abb".
        {"rows on two cycles", block([](Block& b) {
             b.symbols = {2, 2, 3}, b.origin = 0, b.checksum_text = "aba";
         }),
         '9', true},
        // The last column "bcad": rows 0, 1 and 2 on one cycle, row 3 on another, in a block of
        // even length.
        {"rows on a cycle of three in four", block([](Block& b) {
             b.values = "abcd", b.symbols = {2, 3, 3, 4}, b.origin = 0, b.checksum_text = "acba";
         }),
         '9', true},
        {"rows on two cycles, read from both ends", block([](Block& b) {
             b.symbols = {2, 2, 3}, b.origin = 0, b.checksum_text = "abb";
         }),
         '9', false},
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
