/*
 * Checks and repairs UTF-8 text. Both public functions walk the bytes with sequence_length, which
 * measures one sequence at a time and answers 0 for a bad one; the check stops there, while the
 * repair puts in a replacement character and goes on.
 */
#include "common/utf8.h"

#include <cstdint>

namespace wf {
namespace {

// Length of the well-formed UTF-8 sequence at `pos`, or 0 when it is ill-formed (the Unicode
// "maximal subpart" rules: overlongs, surrogates and values above U+10FFFF are refused).
size_t sequence_length(std::string_view s, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = byte(pos);
    if (lead < 0x80) return 1;
    size_t length;
    // Bounds for the second byte only, narrowed by four of the lead bytes. E0 80 would begin an
    // overlong form, so E0 needs at least A0; ED A0 would begin the surrogate D800, so ED stops at
    // 9F.
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Has to come before the reads below, which would pass the end of the view on a cut sequence.
    if (pos + length > s.size()) return 0;
    if (byte(pos + 1) < low || byte(pos + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF) return 0;
    return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t length = sequence_length(bytes, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string to_valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t length = sequence_length(bytes, pos);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so valid text behind a bad lead byte survives: C3 41
            // becomes U+FFFD and "A".
            ++pos;
        } else {
            out.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

}  // namespace wf
