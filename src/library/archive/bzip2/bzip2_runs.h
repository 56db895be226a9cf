#pragma once
// bzip2's first stage, undone: four equal bytes in a block's text are followed by a count (0-255)
// of further copies.

#include <cstddef>
#include <cstdint>

namespace wf {

struct ExpandedRuns {
    enum class Fault {
        None,
        Overflow,      // the bytes would not fit
        MissingCount,  // the text ends right after four equal bytes, where a count belongs
    };
    size_t written = 0;  // on an overflow, room: the bytes that fit
    Fault fault = Fault::None;
};

// Expands `text` (size bytes, then the byte libbz2's walk reads after them) into out (room
// bytes). The first fault met decides, in the order libbz2 meets them as it writes: a run that
// does not fit before a count that is missing after it.
ExpandedRuns expand_runs(const uint8_t* text, size_t size, uint8_t* out, size_t room);

}  // namespace wf
