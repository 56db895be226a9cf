#pragma once
// One of a bzip2 block's Huffman tables: code lengths in, symbols out.
//
// Code lengths are taken as the stream gives them, whether or not they make a proper prefix code,
// and a code is resolved the way the reference decoder (libbz2) resolves it, so that both accept
// and reject the same streams: codes are assigned in canonical order, a code is read from the
// shortest length up until its value falls within that length's range, and a code that reaches
// no symbol within 20 bits is a fault.

#include <cstdint>

#include "library/archive/bzip2/bzip2_bit_reader.h"

namespace wf {

class Bzip2HuffmanTable {
public:
    static constexpr int kMaxSymbols = 258;
    static constexpr int kMaxCodeLength = 20;
    static constexpr int kFault = -1;

    // lengths[i] (1..20) for each of symbol_count (2..258) symbols.
    void build(const uint8_t* lengths, int symbol_count);

    // The next symbol, or kFault. Needs at least kMaxCodeLength bits available.
    int decode(Bzip2BitReader& bits) const {
        const uint16_t entry = lookup_[bits.peek(kLookupBits)];
        const int length = entry & kLengthMask;
        if (length == 0) return decode_long(bits);
        bits.skip(length);
        return entry >> kLengthBits;
    }

private:
    // Codes up to this long resolve with one look-up; longer ones (and faults) bit by bit.
    static constexpr int kLookupBits = 10;
    static constexpr int kLengthBits = 5;
    static constexpr uint16_t kLengthMask = (1 << kLengthBits) - 1;

    // The symbol index that `code`, `length` bits long, resolves to at that length; -1 when it
    // belongs to a longer length, kMaxSymbols when it resolves to nothing.
    int resolve(uint32_t code, int length) const;
    int decode_long(Bzip2BitReader& bits) const;

    int min_length_ = 1;
    int32_t limit_[kMaxCodeLength + 2] = {};  // the largest code of each length
    int32_t base_[kMaxCodeLength + 2] = {};   // code minus base = index into symbols_
    uint16_t symbols_[kMaxSymbols] = {};      // symbols by length, then by value
    uint16_t lookup_[1 << kLookupBits] = {};  // symbol << kLengthBits | length, 0: decode_long
};

}  // namespace wf
