#include "connector/utf8_error.h"

#include <cstddef>
#include <cstdint>

namespace wf {
namespace {

// Length of the sequence a lead byte starts, 0 for a byte that cannot start one.
size_t sequence_length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The allowed range of the byte after the lead (it excludes overlongs and surrogates).
bool second_byte_fits(uint8_t lead, uint8_t byte) {
    switch (lead) {
        case 0xE0:
            return byte >= 0xA0 && byte <= 0xBF;
        case 0xED:
            return byte >= 0x80 && byte <= 0x9F;
        case 0xF0:
            return byte >= 0x90 && byte <= 0xBF;
        case 0xF4:
            return byte >= 0x80 && byte <= 0x8F;
        default:
            return byte >= 0x80 && byte <= 0xBF;
    }
}

}  // namespace

std::optional<std::string> utf8_error_text(std::string_view bytes) {
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        const size_t length = sequence_length(lead);
        if (length == 0) return "invalid utf-8 sequence of 1 bytes from index " + std::to_string(i);
        // Count the bytes of the longest valid prefix of this sequence.
        size_t good = 1;
        while (good < length && i + good < n) {
            const auto byte = static_cast<uint8_t>(bytes[i + good]);
            const bool fits = good == 1 ? second_byte_fits(lead, byte) : (byte & 0xC0) == 0x80;
            if (!fits) break;
            ++good;
        }
        if (good < length) {
            if (i + good == n)
                return "incomplete utf-8 byte sequence from index " + std::to_string(i);
            return "invalid utf-8 sequence of " + std::to_string(good) + " bytes from index " +
                   std::to_string(i);
        }
        i += length;
    }
    return std::nullopt;
}

}  // namespace wf
