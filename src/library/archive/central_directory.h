#pragma once
// The central directory as stored in the file, read apart from libzip for what libzip does not
// tell: where each entry's local header is. The end record is found as libzip finds it, so that
// both read the same directory; records come in the order libzip indexes them.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/result.h"

namespace wf {

struct CentralRecord {
    // The 32-bit fields as stored (0xFFFFFFFF when the value stands in the zip64 extra field).
    uint32_t crc = 0;
    uint32_t compressed_size = 0;
    uint32_t size = 0;
    // From the zip64 extra field when the 32-bit field is saturated; none when that is missing.
    std::optional<uint64_t> local_header_offset;
};

// The directory that the archive in `fd` (`size` bytes long) names, read whole: empty when no
// end record names a readable one (libzip then gives its own verdict). Fails with the reader's
// text when the archive names two directories (its 32-bit and 64-bit end records disagree, or two
// end records name different ones), or a directory too large to hold.
Result<std::vector<CentralRecord>> read_central_directory(int fd, uint64_t size);

// The local header's name and extra field lengths at `offset`; none when it cannot be read.
std::optional<uint64_t> local_header_length(int fd, uint64_t offset);

}  // namespace wf
