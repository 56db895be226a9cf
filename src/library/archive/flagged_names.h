#pragma once
// Entries whose names are flagged UTF-8 (bit 11 of the general purpose flags) but are not valid
// UTF-8. This libzip refuses the whole archive for one such name ("Zip archive inconsistent"),
// while the ZIP standard has the bad bytes replaced with U+FFFD and the entry extracted. They are
// found here by reading the central directory; the reader then shows libzip these entries without
// the flag (one bit in the central and in the local header) and decodes their raw names itself.

#include <cstdint>
#include <set>
#include <vector>

#include "library/archive/central_directory.h"

namespace wf {

struct FlaggedNameRepairs {
    // Offsets in the file of the flag bytes whose UTF-8 bit (0x08) libzip must not see; sorted.
    std::vector<uint64_t> cleared_flag_bytes;
    // Central directory positions of those entries, as libzip indexes them.
    std::set<uint64_t> entries;
};

// An archive whose directory cannot be read apart gets no repairs: libzip then reports it as it is.
// So does one where a cleared bit would lie in an entry's stored data (the archive in `fd`): every
// road must read the same bytes of an entry.
FlaggedNameRepairs find_invalid_flagged_names(int fd, const std::vector<CentralRecord>& directory);

}  // namespace wf
