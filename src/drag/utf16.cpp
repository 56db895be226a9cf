/*
 * Converts path text between UTF-8 and UTF-16. Both directions replace malformed input with U+FFFD
 * instead of reporting an error, so damaged text does not survive a round trip. Towards UTF-16 the
 * input is repaired first and then decoded without further checks; towards UTF-8 surrogates are
 * paired or replaced before append_utf8 encodes the result.
 */
#include "drag/utf16.h"

#include <cstdint>

#include "common/utf8.h"

namespace wf::drag {
namespace {

// Does not check its argument: the caller must have dealt with surrogates already.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view text) {
    const std::string valid = to_valid_utf8(text);
    std::u16string out;
    // Enough for the whole result: one to three bytes give one unit, four bytes give two.
    out.reserve(valid.size());
    for (size_t i = 0; i < valid.size();) {
        const auto lead = static_cast<uint8_t>(valid[i]);
        // The lead byte alone decides the length, and the continuation bytes are read unchecked.
        // That holds only because `valid` has no stray or cut-off sequences.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1   ? lead
                     : length == 2 ? (lead & 0x1F)
                     : length == 3 ? (lead & 0x0F)
                                   : (lead & 0x07);
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<uint8_t>(valid[i + k]) & 0x3F);
        i += length;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives the pair D83D
            // DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string utf16_to_utf8_lossy(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // Skips the low surrogate just consumed, which would otherwise be written again as
            // U+FFFD.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

}  // namespace wf::drag
