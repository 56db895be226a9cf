#pragma once
// The coded part of a bzip2 block, from its symbol map to its end-of-block symbol: Huffman
// tables, selectors, then the move-to-front and zero-run coded last column of the block's sorted
// rotations.

#include <cstdint>

#include "library/archive/bzip2/bzip2_bit_reader.h"

namespace wf {

struct Bzip2LastColumn {
    uint8_t* bytes;             // room for max_length bytes
    uint32_t max_length;        // the stream's block size
    uint32_t length = 0;        // bytes decoded
    uint32_t counts[256] = {};  // how often each byte value occurs in bytes
};

// Fills `column`; false on any fault in the coded data (data past the end of the input is
// reported by bits.overran(), not here).
[[nodiscard]] bool read_block_symbols(Bzip2BitReader& bits, Bzip2LastColumn& column);

}  // namespace wf
