/*
 * Counts and sums an entry's bytes before they go to the descriptor, either at once or gathered
 * into pieces that one writev takes together. A direct write flushes the gathered pieces first, so
 * the output keeps the order of the calls.
 */
#include "library/archive/entry_output.h"

#include <libdeflate.h>
#include <unistd.h>

#include <cerrno>

#include "common/file_io.h"

namespace wf {

bool EntryOutput::account(std::string_view bytes) {
    // Subtracting cannot wrap, since produced_ never exceeds the size; adding the two lengths
    // could.
    if (bytes.size() > data_.size - produced_) return false;
    produced_ += bytes.size();
    crc_ = libdeflate_crc32(crc_, bytes.data(), bytes.size());
    return true;
}

bool EntryOutput::write(std::string_view bytes) {
    return flush() && account(bytes) && write_all(out_, bytes).ok();
}

bool EntryOutput::gather(std::string_view bytes) {
    if (!account(bytes)) return false;
    // An empty piece flushed alone would make writev return 0, which flush takes for a failure.
    if (bytes.empty()) return true;
    if (gathered_count_ == gathered_.size() && !flush()) return false;
    gathered_[gathered_count_++] = iovec{const_cast<char*>(bytes.data()), bytes.size()};
    return true;
}

bool EntryOutput::flush() {
    size_t first = 0;
    while (first < gathered_count_) {
        const ssize_t count =
            ::writev(out_, &gathered_[first], static_cast<int>(gathered_count_ - first));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        // A short write leaves the rest, from inside a piece on.
        auto written = static_cast<size_t>(count);
        // With pieces of 10 and 20 bytes and 15 written, the first is passed over and the second
        // restarts 5 bytes in, with 15 left.
        while (first < gathered_count_ && written >= gathered_[first].iov_len)
            written -= gathered_[first++].iov_len;
        if (first < gathered_count_) {
            gathered_[first].iov_base = static_cast<char*>(gathered_[first].iov_base) + written;
            gathered_[first].iov_len -= written;
        }
    }
    gathered_count_ = 0;
    return true;
}

}  // namespace wf
