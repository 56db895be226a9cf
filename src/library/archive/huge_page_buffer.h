#pragma once
// Memory for large arrays read in random order: asked for in 2 MiB pages where the kernel allows
// it, so that the walk over them misses the TLB far less often than with 4 KiB pages.

#include <cstddef>

namespace wf {

class HugePageBuffer {
public:
    HugePageBuffer() = default;
    HugePageBuffer(const HugePageBuffer&) = delete;
    HugePageBuffer& operator=(const HugePageBuffer&) = delete;
    ~HugePageBuffer();

    // Replaces the buffer with one of `size` bytes (uninitialised); false when there is no memory.
    [[nodiscard]] bool allocate(size_t size);
    void* data() const { return data_; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace wf
