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
            // libbz2 writes the four (and copies as many more as the byte its walk reads next
            // asks for) before it finds the count missing.
            if (read + 4 == size) {
                if (room - written >= 4) return {written, Fault::MissingCount};
                std::memset(out + written, value, room - written);
                return {room, Fault::Overflow};
            }
            const size_t run = 4 + size_t{text[read + 4]};
            if (run > room - written) {
                std::memset(out + written, value, room - written);
                return {room, Fault::Overflow};
            }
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
