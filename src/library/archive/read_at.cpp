/*
 * Repeats pread until the whole range is in the buffer, since one call may give less than asked.
 */
#include "library/archive/read_at.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace wf {

bool read_at(int fd, char* buffer, uint64_t length, uint64_t offset) {
    // pread takes at most about 2 GiB per call.
    constexpr uint64_t kMaxPiece = 1u << 30;
    uint64_t done = 0;
    while (done < length) {
        const ssize_t count = ::pread(fd, buffer + done, std::min(length - done, kMaxPiece),
                                      static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) continue;
        // Zero is the file's end; the buffer may by then hold part of the range.
        if (count <= 0) return false;
        done += static_cast<uint64_t>(count);
    }
    return true;
}

}  // namespace wf
