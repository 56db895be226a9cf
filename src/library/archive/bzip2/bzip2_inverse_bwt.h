#pragma once
// Undoes the Burrows-Wheeler transform of one bzip2 block: from the last column of the sorted
// rotations and the row of the original text, the text itself.

#include <cstdint>

namespace wf {

struct Bzip2InverseBwtScratch {
    uint32_t* forward;   // block length entries
    uint32_t* backward;  // block length entries
};

// `origin` < length; counts as Bzip2LastColumn::counts. Writes length + 1 bytes to text: the
// length bytes libbz2's walk reads forward from the origin, also from last columns whose rows lie
// on several cycles, then the byte it would read next (libbz2 reads it as a run's count when the
// text ends on four equal bytes).
void invert_bwt(const uint8_t* last_column, uint32_t length, const uint32_t counts[256],
                uint32_t origin, Bzip2InverseBwtScratch scratch, uint8_t* text);

}  // namespace wf
