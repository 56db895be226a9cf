#pragma once
// bzip2's move-to-front list of byte values, with the shift done 16 bytes at a time: in blocks of
// noisy data most positions decoded are far from the front.

#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace wf {

class Bzip2MoveToFront {
public:
    // The list starts as values[0..count).
    Bzip2MoveToFront(const uint8_t* values, int count) {
        std::memset(list_, 0, sizeof list_);
        std::memcpy(list_, values, static_cast<size_t>(count));
    }

    uint8_t front() const { return list_[0]; }

    // Moves the value at `position` (0..255) to the front, and returns it.
    uint8_t take(uint32_t position) {
        const uint8_t value = list_[position];
        const __m128i head = _mm_load_si128(reinterpret_cast<const __m128i*>(list_));
        if (position < 16) {
            // One register: bytes up to `position` shifted along, the rest kept.
            const __m128i shifted = _mm_or_si128(_mm_slli_si128(head, 1), _mm_cvtsi32_si128(value));
            const __m128i mask =
                _mm_load_si128(reinterpret_cast<const __m128i*>(kHeadMasks[position].bytes));
            _mm_store_si128(
                reinterpret_cast<__m128i*>(list_),
                _mm_or_si128(_mm_and_si128(mask, shifted), _mm_andnot_si128(mask, head)));
            return value;
        }
        // From the top down, so that every chunk is read before its bytes are overwritten.
        uint32_t end = position;
        while (end >= 16) {
            end -= 16;
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list_ + end));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(list_ + end + 1), chunk);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(list_ + 1), head);
        list_[0] = value;
        return value;
    }

private:
    // kHeadMasks[p]: bytes 0..p set.
    struct alignas(16) Mask {
        uint8_t bytes[16];
    };
    static constexpr std::array<Mask, 16> kHeadMasks = [] {
        std::array<Mask, 16> masks{};
        for (int p = 0; p < 16; ++p)
            for (int i = 0; i < 16; ++i) masks[p].bytes[i] = i <= p ? 0xff : 0;
        return masks;
    }();

    alignas(16) uint8_t list_[256];
};

}  // namespace wf
