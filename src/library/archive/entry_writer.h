#pragma once
// Writes one file entry's bytes into its opened target: decoded whole when the memory for that
// was set aside, else streamed straight from the archive file (entry_stream.h); whenever either
// finds anything amiss, through the streaming reader, so that errors and partly written files are
// the reader's own.

#include <cstddef>
#include <cstdint>

#include "common/result.h"
#include "library/archive/output_tree.h"
#include "library/archive/whole_entry.h"
#include "library/archive/zip_archive.h"

namespace wf {

// Large enough that streamed entries go out in few system calls, small enough to stay in the
// processor's cache between the read and the write.
inline constexpr size_t kCopyBufferSize = 256 * 1024;

struct EntryJob {
    uint64_t index = 0;
    ZipEntryData data;
    OutputTree::OpenedFile file;  // closed once written
    bool whole = false;           // decode in memory (its bytes were reserved), else stream
};

// `archive` and `buffers` are the calling thread's own.
Status write_entry(ZipArchive& archive, const EntryJob& job, EntryBuffers& buffers);

}  // namespace wf
