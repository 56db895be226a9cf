#include "library/archive/bzip2/bzip2_inverse_bwt.h"

namespace wf {

void invert_bwt(const uint8_t* last_column, uint32_t length, const uint32_t counts[256],
                uint32_t origin, Bzip2InverseBwtScratch scratch, uint8_t* text) {
    uint32_t first_row[256];  // where each byte value's rows start in the first column
    uint32_t sum = 0;
    for (int value = 0; value < 256; ++value) {
        first_row[value] = sum;
        sum += counts[value];
    }
    // Row i of the last column holds the same byte occurrence as row lf of the first column.
    // forward[lf] leads from a row to the row of the rotation one byte later, with that row's
    // first byte; backward[i] leads back to lf, with row i's last byte (the byte before).
    uint32_t* const forward = scratch.forward;
    uint32_t* const backward = scratch.backward;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t value = last_column[i];
        const uint32_t lf = first_row[value]++;
        forward[lf] = i << 8 | value;
        backward[i] = lf << 8 | value;
    }
    // Each step is a cache miss that depends on the one before: walking the text from both ends
    // at once keeps two misses in flight.
    uint32_t ahead = origin;
    uint32_t behind = origin;
    const uint32_t half = length / 2;
    uint8_t* end = text + length;
    for (uint32_t i = 0; i < half; ++i) {
        const uint32_t next = forward[ahead];
        const uint32_t previous = backward[behind];
        text[i] = static_cast<uint8_t>(next);
        *--end = static_cast<uint8_t>(previous);
        ahead = next >> 8;
        behind = previous >> 8;
    }
    if (length & 1) {
        const uint32_t next = forward[ahead];
        text[half] = static_cast<uint8_t>(next);
        ahead = next >> 8;
    }
    // The two walks meet only when the origin's row lies on a cycle whose length divides the
    // block's: then both read the same text. Last columns that no compressor writes can form
    // several shorter cycles, and libbz2 then walks forward from the origin, round its cycle
    // again and again: that text, not the two-ended one, is what the checksums are held to.
    if (ahead != behind) {
        uint32_t row = origin;
        for (uint32_t i = 0; i <= length; ++i) {
            const uint32_t next = forward[row];
            text[i] = static_cast<uint8_t>(next);
            row = next >> 8;
        }
    } else {
        // Round its cycle a whole number of times, the walk reads the text's first byte next.
        text[length] = text[0];
    }
}

}  // namespace wf
