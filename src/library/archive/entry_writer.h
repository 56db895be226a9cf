#pragma once
// Writes one file entry's bytes into its opened target: decoded whole when the memory for that
// was set aside, else (and whenever the whole decode finds anything amiss) through the streaming
// reader, so that errors and partly written files are the reader's own.

#include <cstddef>
#include <cstdint>

#include "common/result.h"
#include "library/archive/output_tree.h"
#include "library/archive/zip_archive.h"

namespace wf {

// Large enough that streamed entries go out in few system calls.
inline constexpr size_t kCopyBufferSize = 256 * 1024;

struct EntryJob {
    uint64_t index = 0;
    ZipEntryData data;
    OutputTree::OpenedFile file;  // closed once written
    bool whole = false;           // decode in memory (its bytes were reserved)
};

// `copy_buffer` holds kCopyBufferSize bytes; `archive` is the calling thread's own reader.
Status write_entry(ZipArchive& archive, const EntryJob& job, char* copy_buffer);

}  // namespace wf
