#pragma once
// bzip2's first stage, undone: four equal bytes in a block's text are followed by a count (0-255)
// of further copies.

#include <cstddef>
#include <cstdint>

namespace wf {

// Expands `text` into out (room bytes); returns the bytes written, or SIZE_MAX when they would not
// fit or the text ends right after four equal bytes, where a count belongs.
size_t expand_runs(const uint8_t* text, size_t size, uint8_t* out, size_t room);

}  // namespace wf
