#pragma once
// Blocks flagged "randomised": compressors before bzip2 0.9.5 flipped the lowest bit of bytes at
// fixed gaps to break up worst cases of their sort. Decoders still accept such blocks.

#include <cstddef>
#include <cstdint>

namespace wf {

// Flips back the bytes of a block's text (before its runs are expanded) that were flipped.
void undo_randomisation(uint8_t* text, size_t size);

}  // namespace wf
