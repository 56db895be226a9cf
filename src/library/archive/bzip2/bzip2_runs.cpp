#include "library/archive/bzip2/bzip2_runs.h"

#include <cstdint>
#include <cstring>

namespace wf {

size_t expand_runs(const uint8_t* text, size_t size, uint8_t* out, size_t room) {
    size_t read = 0;
    size_t written = 0;
    while (read < size) {
        const uint8_t value = text[read];
        if (read + 3 < size && text[read + 1] == value && text[read + 2] == value &&
            text[read + 3] == value) {
            if (read + 4 == size) return SIZE_MAX;
            const size_t run = 4 + size_t{text[read + 4]};
            if (run > room - written) return SIZE_MAX;
            std::memset(out + written, value, run);
            written += run;
            read += 5;
            continue;
        }
        if (written == room) return SIZE_MAX;
        out[written++] = value;
        ++read;
    }
    return written;
}

}  // namespace wf
