#pragma once
// The last 32 KiB of a deflate stream's output: as far back as a back-reference may reach. Kept
// in a ring, so that taking new bytes never moves the old ones.

#include <cstddef>
#include <memory>
#include <string_view>

namespace wf {

class RecentOutput {
public:
    static constexpr size_t kWindow = 32 * 1024;

    void clear() { size_ = next_ = 0; }
    void append(std::string_view bytes);
    // Appends `pieces` in order: only their last kWindow bytes are copied.
    void append_tail(const std::string_view* pieces, size_t count);
    // The bytes in order, oldest first; valid until the next change.
    std::string_view in_order();

private:
    void allocate();
    std::unique_ptr<char[]> ring_;
    std::unique_ptr<char[]> ordered_;
    size_t size_ = 0;  // valid bytes, at most kWindow
    size_t next_ = 0;  // where the next byte goes
};

}  // namespace wf
