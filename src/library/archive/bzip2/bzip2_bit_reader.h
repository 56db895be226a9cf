#pragma once
// Reads a bzip2 stream's bits, most significant first, from a buffer held whole in memory.
// Past the end it reads zeros and counts them, so a decoder can run without a check per bit and
// ask overran() at the points where it matters: a stream that needed those bits is cut short.

#include <cstddef>
#include <cstdint>

namespace wf {

class Bzip2BitReader {
public:
    Bzip2BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // At least 32 bits available afterwards (for peek and skip).
    void refill() {
        if (count_ >= 32) return;
        if (position_ + 8 <= size_) {
            // Bits past count_ that an earlier load left in place are the stream's own next bits,
            // so loading them again changes nothing.
            buffer_ |= load_big_endian(data_ + position_) >> count_;
            position_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            refill_near_end();
        }
    }
    // The next `count` bits (1..32) without consuming them; needs refill() first.
    uint32_t peek(int count) const { return static_cast<uint32_t>(buffer_ >> (64 - count)); }
    void skip(int count) {
        buffer_ <<= count;
        count_ -= count;
    }
    uint32_t read(int count) {
        refill();
        const uint32_t value = peek(count);
        skip(count);
        return value;
    }
    bool read_bit() { return read(1) != 0; }
    int available() const { return count_; }
    // Whether more bits were consumed than the buffer holds.
    bool overran() const { return position_ * 8 - static_cast<uint64_t>(count_) > size_ * 8ull; }

private:
    static uint64_t load_big_endian(const uint8_t* bytes) {
        uint64_t value;
        __builtin_memcpy(&value, bytes, sizeof value);
        return __builtin_bswap64(value);
    }
    void refill_near_end() {
        while (count_ <= 56) {
            const uint64_t byte = position_ < size_ ? data_[position_] : 0;
            buffer_ |= byte << (56 - count_);
            ++position_;
            count_ += 8;
        }
    }

    const uint8_t* data_;
    uint64_t size_;
    uint64_t position_ = 0;  // next byte to load; runs past size_ while zeros are read
    uint64_t buffer_ = 0;    // the next bits at the top
    int count_ = 0;          // bits of buffer_ not yet consumed
};

}  // namespace wf
