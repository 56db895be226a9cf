#include "library/archive/bzip2/bzip2_runs.h"

#include <cstdint>
#include <cstring>

namespace wf {

ExpandedRuns expand_runs(const uint8_t* text, size_t size, uint8_t* out, size_t room) {
    using Fault = ExpandedRuns::Fault;
    size_t read = 0;
    size_t written = 0;
    while (read < size) {
        const uint8_t value = text[read];
        if (read + 3 < size && text[read + 1] == value && text[read + 2] == value &&
            text[read + 3] == value) {
            // At the text's end libbz2 takes the byte its walk reads next for the count, and
            // writes the four and as many more copies as it says before it finds the count
            // missing.
            const size_t run = 4 + size_t{text[read + 4]};
            if (run > room - written) {
                std::memset(out + written, value, room - written);
                return {room, Fault::Overflow};
            }
            if (read + 4 == size) return {written, Fault::MissingCount};
            std::memset(out + written, value, run);
            written += run;
            read += 5;
            continue;
        }
        if (written == room) return {written, Fault::Overflow};
        out[written++] = value;
        ++read;
    }
    return {written, Fault::None};
}

}  // namespace wf
