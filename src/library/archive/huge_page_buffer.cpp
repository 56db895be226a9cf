#include "library/archive/huge_page_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace wf {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

HugePageBuffer::~HugePageBuffer() {
    if (data_) ::munmap(data_, size_);
}

bool HugePageBuffer::allocate(size_t size) {
    if (data_) ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    // A page more than needed, so that the buffer can start on a page boundary; the rest is
    // given back.
    const size_t mapped = rounded + kHugePage;
    void* mapping =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return false;
    char* const start = static_cast<char*>(mapping);
    const uintptr_t address = reinterpret_cast<uintptr_t>(start);
    char* const aligned = start + ((kHugePage - address % kHugePage) % kHugePage);
    if (aligned != start) ::munmap(start, static_cast<size_t>(aligned - start));
    char* const end = aligned + rounded;
    if (end != start + mapped) ::munmap(end, static_cast<size_t>(start + mapped - end));
    // Only a hint: without transparent huge pages the buffer works the same, only slower.
    ::madvise(aligned, rounded, MADV_HUGEPAGE);
    data_ = aligned;
    size_ = rounded;
    return true;
}

}  // namespace wf
