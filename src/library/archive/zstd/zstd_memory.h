#pragma once
// The memory libzstd's streaming decoder takes for an entry: a window as large as the frame header
// asks for (up to 128 MiB), which a 33 KB archive can ask of every entry.

#include <cstdint>

#include "library/archive/zip_archive.h"

namespace wf {

// Bytes the decoder allocates for the entry's first frame, read from its header in `archive_file`;
// as much as any frame the decoder opens may take when the header cannot be read there.
uint64_t zstd_decoder_bytes(int archive_file, const ZipEntryData& data);

}  // namespace wf
