#include "library/archive/bzip2/bzip2_huffman.h"

namespace wf {

void Bzip2HuffmanTable::build(const uint8_t* lengths, int symbol_count) {
    int min_length = kMaxCodeLength;
    int max_length = 1;
    int count_of_length[kMaxCodeLength + 2] = {};
    for (int i = 0; i < symbol_count; ++i) {
        if (lengths[i] < min_length) min_length = lengths[i];
        if (lengths[i] > max_length) max_length = lengths[i];
        ++count_of_length[lengths[i]];
    }
    min_length_ = min_length;

    int next = 0;
    for (int length = min_length; length <= max_length; ++length)
        for (int i = 0; i < symbol_count; ++i)
            if (lengths[i] == length) symbols_[next++] = static_cast<uint16_t>(i);

    // Ranges as the reference decoder lays them out, over-full or not: each length's codes follow
    // on from the previous length's last code, doubled.
    for (int& limit : limit_) limit = 0;
    for (int& base : base_) base = 0;
    int32_t shorter = 0;  // symbols with shorter codes
    int32_t code = 0;
    for (int length = min_length; length <= max_length; ++length) {
        code += count_of_length[length];
        limit_[length] = code - 1;
        base_[length] = length == min_length ? 0 : ((limit_[length - 1] + 1) << 1) - shorter;
        shorter += count_of_length[length];
        code <<= 1;
    }

    for (uint32_t bits = 0; bits < (1u << kLookupBits); ++bits) {
        uint16_t entry = 0;
        for (int length = min_length; length <= kLookupBits; ++length) {
            const int index = resolve(bits >> (kLookupBits - length), length);
            if (index < 0) continue;
            if (index < kMaxSymbols)
                entry = static_cast<uint16_t>(symbols_[index] << kLengthBits | length);
            break;
        }
        lookup_[bits] = entry;
    }
}

int Bzip2HuffmanTable::resolve(uint32_t code, int length) const {
    if (static_cast<int32_t>(code) > limit_[length]) return -1;
    const int32_t index = static_cast<int32_t>(code) - base_[length];
    return index < 0 || index >= kMaxSymbols ? kMaxSymbols : index;
}

int Bzip2HuffmanTable::decode_long(Bzip2BitReader& bits) const {
    for (int length = min_length_; length <= kMaxCodeLength; ++length) {
        const int index = resolve(bits.peek(length), length);
        if (index < 0) continue;
        if (index == kMaxSymbols) return kFault;
        bits.skip(length);
        return symbols_[index];
    }
    return kFault;
}

}  // namespace wf
