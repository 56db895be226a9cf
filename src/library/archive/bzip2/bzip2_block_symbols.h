#pragma once
// The coded part of a bzip2 block, from its symbol map to its end-of-block symbol: Huffman
// tables, selectors, then the move-to-front and zero-run coded last column of the block's sorted
// rotations.

#include <cstdint>
#include <memory>

#include "library/archive/bzip2/bzip2_bit_reader.h"

namespace wf {

// The last column of a block, in memory grown as the blocks need it: a stream's header states
// only the size its blocks stay within, and the blocks of small entries are far smaller.
struct Bzip2LastColumn {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t capacity = 0;      // bytes allocated
    uint32_t max_length = 0;    // the stream's block size
    uint32_t length = 0;        // bytes decoded
    uint32_t counts[256] = {};  // how often each byte value occurs in bytes

    // Room for `needed` (at most max_length) bytes, the first `kept` of them kept; false when
    // there is no memory for it.
    [[nodiscard]] bool reserve(uint32_t needed, uint32_t kept);
};

enum class Bzip2BlockRead {
    Read,
    Invalid,   // a fault in the coded data (data past the end of the input is reported by
               // bits.overran(), not here)
    NoMemory,  // no memory for the column
};

// Fills `column` with the block's last column.
[[nodiscard]] Bzip2BlockRead read_block_symbols(Bzip2BitReader& bits, Bzip2LastColumn& column);

}  // namespace wf
