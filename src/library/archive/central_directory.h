#pragma once
// The central directory as stored in the file, read apart from libzip for what libzip does not
// tell: each entry's raw flags and name and where its local header is. Records come in the
// order libzip indexes them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wf {

struct CentralRecord {
    uint64_t record_offset = 0;  // of the central header in the file
    uint16_t flags = 0;
    std::string name;  // raw bytes
    // From the zip64 extra field when the 32-bit field is saturated; none when that is missing.
    std::optional<uint64_t> local_header_offset;
};

// Reads the end record (or its ZIP64 form) and the directory of the archive in `fd` (`size`
// bytes long); none when it cannot be read so. Stops at the first damaged record.
std::optional<std::vector<CentralRecord>> read_central_directory(int fd, uint64_t size);

// The local header's name and extra field lengths at `offset`; none when it cannot be read.
std::optional<uint64_t> local_header_length(int fd, uint64_t offset);

}  // namespace wf
