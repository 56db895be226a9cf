#pragma once
// Entries whose names are flagged UTF-8 (bit 11 of the general purpose flags) but are not valid
// UTF-8. This libzip refuses the whole archive for one such name ("Zip archive inconsistent"),
// while the ZIP standard has the bad bytes replaced with U+FFFD and the entry extracted. They are
// found here by reading the central directory; the reader then shows libzip these entries without
// the flag (one bit in the central and in the local header) and decodes their raw names itself.

#include <cstdint>
#include <set>
#include <vector>

namespace wf {

struct FlaggedNameRepairs {
    // Offsets in the file of the flag bytes whose UTF-8 bit (0x08) libzip must not see; sorted.
    std::vector<uint64_t> cleared_flag_bytes;
    // Central directory positions of those entries, as libzip indexes them.
    std::set<uint64_t> entries;
};

// Reads the end record and the central directory of the archive in `fd` (`size` bytes long).
// An archive that cannot be read this way gets no repairs: libzip then reports it as it is.
FlaggedNameRepairs find_invalid_flagged_names(int fd, uint64_t size);

}  // namespace wf
