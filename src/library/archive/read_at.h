#pragma once
// Reads exactly `length` bytes at `offset` of an open file with pread (no shared file position,
// so threads may read one file at once); false on a read error or a file that ends first.

#include <cstdint>

namespace wf {

bool read_at(int fd, char* buffer, uint64_t length, uint64_t offset);

}  // namespace wf
