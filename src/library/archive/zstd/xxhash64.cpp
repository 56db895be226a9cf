/*
 * Hashes a byte stream so that the result doesn't depend on how it is cut into slices. Whole
 * 32-byte stripes are mixed into four lanes, while a remainder under 32 bytes waits in the pending
 * buffer for the next slice. The digest folds lanes, total length and waiting bytes together
 * without changing the state, so more updates may follow it. A reused object needs a reset before
 * the next stream.
 */
#include "library/archive/zstd/xxhash64.h"

#include <algorithm>
#include <cstring>

namespace wf {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;
constexpr size_t kStripe = 32;

// `bits` must be 1 to 63: with 0, the right shift would be by 64, which is undefined.
uint64_t rotate_left(uint64_t value, int bits) {
    return (value << bits) | (value >> (64 - bits));
}

// The format reads words little-endian; every platform built here is.
uint64_t load64(const unsigned char* p) {
    uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

uint32_t load32(const unsigned char* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

uint64_t round(uint64_t lane, uint64_t input) {
    lane += input * kPrime2;
    return rotate_left(lane, 31) * kPrime1;
}

uint64_t merge_round(uint64_t hash, uint64_t lane) {
    hash ^= round(0, lane);
    return hash * kPrime1 + kPrime4;
}

}  // namespace

void XxHash64::reset() {
    lanes_ = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    total_ = 0;
    pending_size_ = 0;
}

void XxHash64::update(std::string_view bytes) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    total_ += left;
    if (pending_size_ > 0) {
        // Tops up the waiting stripe first. After 20 bytes, a slice of 20 gives 12 to complete it
        // and leaves 8 to wait.
        const size_t take = std::min(left, kStripe - pending_size_);
        std::memcpy(pending_.data() + pending_size_, p, take);
        pending_size_ += take;
        p += take;
        left -= take;
        // Returning here keeps the copy at the end from overwriting the bytes already waiting.
        if (pending_size_ < kStripe) return;
        for (size_t i = 0; i < 4; ++i)
            lanes_[i] = round(lanes_[i], load64(pending_.data() + 8 * i));
        pending_size_ = 0;
    }
    // Four lanes in locals: the compiler keeps them in registers across the loop.
    uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    for (; left >= kStripe; p += kStripe, left -= kStripe) {
        a = round(a, load64(p));
        b = round(b, load64(p + 8));
        c = round(c, load64(p + 16));
        d = round(d, load64(p + 24));
    }
    lanes_ = {a, b, c, d};
    std::memcpy(pending_.data(), p, left);
    pending_size_ = left;
}

uint64_t XxHash64::digest() const {
    uint64_t hash;
    if (total_ >= kStripe) {
        hash = rotate_left(lanes_[0], 1) + rotate_left(lanes_[1], 7) + rotate_left(lanes_[2], 12) +
               rotate_left(lanes_[3], 18);
        for (const uint64_t lane : lanes_) hash = merge_round(hash, lane);
    } else {
        // Under 32 bytes no stripe was mixed, so this lane still holds its starting value.
        hash = lanes_[2] + kPrime5;  // the seed, 0
    }
    hash += total_;
    const unsigned char* p = pending_.data();
    size_t left = pending_size_;
    // The tail goes in as 8-byte words, then at most one 4-byte word, then single bytes: 15 bytes
    // are 8, 4 and 3.
    for (; left >= 8; p += 8, left -= 8) {
        hash ^= round(0, load64(p));
        hash = rotate_left(hash, 27) * kPrime1 + kPrime4;
    }
    if (left >= 4) {
        hash ^= static_cast<uint64_t>(load32(p)) * kPrime1;
        hash = rotate_left(hash, 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left) {
        hash ^= *p * kPrime5;
        hash = rotate_left(hash, 11) * kPrime1;
    }
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return hash;
}

}  // namespace wf
