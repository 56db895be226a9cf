#include "library/archive/bzip2/bzip2_huffman.h"

#include <emmintrin.h>

namespace wf {
namespace {

// Writes `entry` to `count` look-ups (a power of two), eight at a time where there are eight.
void fill_lookups(uint16_t* lookups, uint32_t count, uint16_t entry) {
    if (count < 8) {
        for (uint32_t i = 0; i < count; ++i) lookups[i] = entry;
        return;
    }
    const __m128i entries = _mm_set1_epi16(static_cast<short>(entry));
    for (uint32_t i = 0; i < count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lookups + i), entries);
}

}  // namespace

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

    // A code resolves at the shortest length whose range holds it, and each length's range
    // reaches at least twice as far as the one before: the look-ups resolved at each length
    // follow on from those resolved at shorter lengths, and each code fills the run of look-ups
    // that start with it. So each entry is written once, code by code (blocks of a few bytes
    // build their tables for every few bytes).
    constexpr uint32_t kEntries = 1u << kLookupBits;
    uint32_t filled = 0;
    for (int length = min_length; length <= max_length && length <= kLookupBits; ++length) {
        const int shift = kLookupBits - length;
        const uint64_t reach = (static_cast<uint64_t>(limit_[length]) + 1) << shift;
        const uint32_t end = reach < kEntries ? static_cast<uint32_t>(reach) : kEntries;
        for (uint32_t code = filled >> shift; filled < end; ++code, filled += 1u << shift) {
            const int index = resolve(code, length);
            const uint16_t entry =
                index < kMaxSymbols ? static_cast<uint16_t>(symbols_[index] << kLengthBits | length)
                                    : 0;
            fill_lookups(lookup_ + filled, 1u << shift, entry);
        }
    }
    // What is left is a power of two at a multiple of itself, or a sum of such runs.
    while (filled < kEntries) {
        const uint32_t run = filled == 0 ? kEntries : filled & -filled;
        fill_lookups(lookup_ + filled, run, 0);
        filled += run;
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
