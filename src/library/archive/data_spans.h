#pragma once
// The parts of the archive file that the entries extracted so far took. An entry whose data
// overlaps an earlier entry's is refused: no archive a tool writes has one, and a body shared by
// many entries is how an archive of kilobytes unpacks to gigabytes.

#include <cstdint>
#include <map>

#include "library/archive/zip_archive.h"

namespace wf {

class DataSpans {
public:
    // Takes the span; false when it overlaps one taken before (and then it is not taken).
    bool claim(DataSpan span);

private:
    std::map<uint64_t, uint64_t> taken_;  // begin -> end
};

}  // namespace wf
