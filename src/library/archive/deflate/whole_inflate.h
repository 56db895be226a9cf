#pragma once
// Inflates a deflate entry whose stored bytes are all in memory, in one call of zlib: its
// verdict is the streaming reader's on every input. libdeflate, faster by a few microseconds on
// a small entry, accepts streams that zlib refuses (length symbols 286 and 287 and distance
// symbols 30 and 31 in fixed blocks among them), so it does not decide here.

#include <cstdint>

#include "common/result.h"
#include "library/archive/deflate/raw_inflater.h"
#include "library/archive/zip_archive.h"

namespace wf {

// Decodes the `stored_size` bytes of `stored` into `out`, which holds data.size + 1 bytes (one
// more shows a stream longer than declared): true when the entry is whole and its CRC-32 is
// right; false when this road cannot take it (no memory, sizes beyond one zlib call); else the
// reader's error, with `*produced` the decoded bytes the streaming reader would have handed out
// before it.
Result<bool> inflate_whole(RawInflater& inflater, const char* stored, uint64_t stored_size,
                           char* out, const ZipEntryData& data, uint64_t* produced);

}  // namespace wf
