#pragma once
// bzip2's block checksum: CRC-32 with polynomial 0x04c11db7, most significant bit first (the
// reverse of zip's bit order), started at all ones and inverted at the end.

#include <cstddef>
#include <cstdint>

namespace wf {

// Continues a running (not yet inverted) checksum over `size` bytes.
uint32_t bzip2_crc_update(uint32_t crc, const uint8_t* data, size_t size);

inline uint32_t bzip2_crc(const uint8_t* data, size_t size) {
    return ~bzip2_crc_update(0xffffffffu, data, size);
}

}  // namespace wf
