#pragma once
// Streams one entry from the archive file to its target through two small buffers that a thread
// keeps: the stored bytes are read straight from the file (no reader layers), decoded piece by
// piece and written out, so the bytes stay in the processor's cache between the read, the decode
// and the write, and no memory is touched for the first time per entry. Stored entries are
// written from the input buffer as read; bzip2 is left to the reader. Only the expected case is
// handled here: anything amiss
// gives false, and the caller reads the entry again through the streaming reader, whose errors
// and partial output are the reader's.

#include <zlib.h>

#include <cstdint>
#include <memory>

#include "library/archive/zip_archive.h"

namespace wf {

class EntryStream {
public:
    EntryStream() = default;
    ~EntryStream();
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    // Writes the entry, whose stored bytes begin at `data.data_offset` in `archive_file`, to the
    // start of `out`; false when it cannot be done so (the output then holds any part of it).
    bool write(int archive_file, const ZipEntryData& data, int out);

private:
    class Output;
    bool copy_stored(int archive_file, const ZipEntryData& data, Output& output);
    bool inflate(int archive_file, const ZipEntryData& data, Output& output);
    bool unzstd(int archive_file, const ZipEntryData& data, Output& output);
    char* input();
    char* decoded();

    std::unique_ptr<char[]> input_;
    std::unique_ptr<char[]> decoded_;
    std::unique_ptr<z_stream> zlib_;  // kept from entry to entry: its window is 32 KiB
    struct FreeZstd {
        void operator()(void* context) const;
    };
    std::unique_ptr<void, FreeZstd> zstd_;
};

}  // namespace wf
