/*
 * Computes a most-significant-bit-first CRC-32 eight bytes at a time from tables built at compile
 * time, then finishes any remainder byte by byte. Because the running value goes in and out
 * uninverted, data may be split over several calls.
 */
#include "library/archive/bzip2/bzip2_crc.h"

#include <array>
#include <cstring>

namespace wf {
namespace {

constexpr uint32_t kPolynomial = 0x04c11db7u;
constexpr int kSlices = 8;

// tables[k][b]: the checksum of byte b followed by k zero bytes, so that eight bytes are folded
// in with eight independent look-ups.
constexpr std::array<std::array<uint32_t, 256>, kSlices> make_tables() {
    std::array<std::array<uint32_t, 256>, kSlices> tables{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t crc = byte << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc << 1) ^ ((crc & 0x80000000u) ? kPolynomial : 0);
        tables[0][byte] = crc;
    }
    for (int slice = 1; slice < kSlices; ++slice)
        for (uint32_t byte = 0; byte < 256; ++byte) {
            const uint32_t previous = tables[slice - 1][byte];
            // Appending one more zero byte to the previous slice's input is a single bytewise
            // step, so each table follows from the one before.
            tables[slice][byte] = (previous << 8) ^ tables[0][previous >> 24];
        }
    return tables;
}

constexpr auto kTables = make_tables();

}  // namespace

uint32_t bzip2_crc_update(uint32_t crc, const uint8_t* data, size_t size) {
    while (size >= kSlices) {
        uint32_t high;
        uint32_t low;
        std::memcpy(&high, data, 4);
        std::memcpy(&low, data + 4, 4);
        // The running checksum overlaps the first four bytes only. The first byte uses table 7
        // because seven more follow it in the group.
        high = __builtin_bswap32(high) ^ crc;
        low = __builtin_bswap32(low);
        crc = kTables[7][high >> 24] ^ kTables[6][(high >> 16) & 0xff] ^
              kTables[5][(high >> 8) & 0xff] ^ kTables[4][high & 0xff] ^ kTables[3][low >> 24] ^
              kTables[2][(low >> 16) & 0xff] ^ kTables[1][(low >> 8) & 0xff] ^
              kTables[0][low & 0xff];
        data += kSlices;
        size -= kSlices;
    }
    while (size--) crc = (crc << 8) ^ kTables[0][(crc >> 24) ^ *data++];
    return crc;
}

}  // namespace wf
