/*
 * Keeps the newest bytes in a fixed ring and copies them out in order on request. Both buffers are
 * allocated at the first non-empty append and survive clear(), since size_ and next_ alone say
 * what is valid.
 */
#include "library/archive/recent_output.h"

#include <algorithm>
#include <cstring>

namespace wf {

void RecentOutput::allocate() {
    if (ring_) return;
    ring_.reset(new char[kWindow]);
    ordered_.reset(new char[kWindow]);
}

void RecentOutput::append(std::string_view bytes) {
    if (bytes.empty()) return;
    allocate();
    if (bytes.size() > kWindow) bytes.remove_prefix(bytes.size() - kWindow);
    // Splits the copy at the ring's end: with next_ at 32000, 1000 bytes go as 768 at the end and
    // 232 at the start, and next_ becomes 232.
    const size_t first = std::min(bytes.size(), kWindow - next_);
    std::memcpy(ring_.get() + next_, bytes.data(), first);
    std::memcpy(ring_.get(), bytes.data() + first, bytes.size() - first);
    next_ = (next_ + bytes.size()) % kWindow;
    size_ = std::min(kWindow, size_ + bytes.size());
}

void RecentOutput::append_tail(const std::string_view* pieces, size_t count) {
    // Walks back from the last piece until the window is covered; whatever the oldest piece taken
    // has too much is overwritten by the later ones.
    size_t from = count;
    size_t total = 0;
    while (from > 0 && total < kWindow) total += pieces[--from].size();
    for (size_t i = from; i < count; ++i) append(pieces[i]);
}

std::string_view RecentOutput::in_order() {
    if (size_ == 0) return {};
    // Adding kWindow first keeps the unsigned subtraction from wrapping: next_ 232 and size_ 1000
    // give 32000.
    const size_t start = (next_ + kWindow - size_) % kWindow;
    const size_t first = std::min(size_, kWindow - start);
    std::memcpy(ordered_.get(), ring_.get() + start, first);
    std::memcpy(ordered_.get() + first, ring_.get(), size_ - first);
    return std::string_view(ordered_.get(), size_);
}

}  // namespace wf
