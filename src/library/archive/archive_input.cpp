/*
 * Keeps a window of an archive entry in a caller's buffer, refilled with positioned reads that
 * leave the file's own offset alone.
 */
#include "library/archive/archive_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wf {

ArchiveInput::ArchiveInput(int file, const ZipEntryData& data, unsigned char* buffer)
    : ArchiveInput(file, data.data_offset, data.compressed_size, buffer) {}

ArchiveInput::ArchiveInput(int file, uint64_t offset, uint64_t size, unsigned char* buffer)
    : file_(file),
      offset_(offset),
      left_(size),
      buffer_(buffer),
      begin_(buffer + 1),
      end_(buffer + 1) {
    buffer_[0] = 0;
}

bool ArchiveInput::read_more() {
    const size_t kept = available();
    // Saved before the move, which may overwrite that byte.
    buffer_[0] = begin_[-1];
    std::memmove(buffer_ + 1, begin_, kept);
    begin_ = buffer_ + 1;
    end_ = begin_ + kept;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left_, kCapacity - kept));
    if (want == 0) return false;
    size_t done = 0;
    while (done < want) {
        const ssize_t count =
            ::pread(file_, end_ + done, want - done, static_cast<off_t>(offset_ + done));
        if (count < 0 && errno == EINTR) continue;
        // A failed or short read changes neither offset_, left_ nor end_, so the bytes already
        // fetched in this call are not exposed.
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    offset_ += done;
    left_ -= done;
    end_ += done;
    return true;
}

}  // namespace wf
