#pragma once
// Decodes a Zstandard entry held whole in memory into a buffer of its declared size, with the
// verdict of the streaming decoder (zstd_feed.h) that reads larger entries: the one-shot
// ZSTD_decompress accepts blocks and windows that the streaming decoder refuses.

#include <cstdint>

#include "library/archive/zstd/zstd_feed.h"

namespace wf {

// ZIP_ER_OK with exactly `out_size` bytes in `out`; otherwise the reader's error code for the
// fault: ZIP_ER_COMPRESSED_DATA, ZIP_ER_INCONS (more or fewer bytes than declared), or
// ZIP_ER_MEMORY when no decoder can be had. `context` is kept from entry to entry; the CRC-32 is
// the caller's to check. `produced` gets the bytes decoded, before the fault of a refused entry:
// those the streaming reader hands out before it meets the fault.
int unzstd_whole(ZstdContext& context, const char* in, uint64_t in_size, char* out,
                 uint64_t out_size, uint64_t& produced);

}  // namespace wf
