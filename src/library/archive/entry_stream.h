#pragma once
// Streams one entry from the archive file to its target through two small buffers that a thread
// keeps: the stored bytes are read straight from the file (no reader layers), decoded piece by
// piece and written out, so the bytes stay in the processor's cache between the read, the decode
// and the write, and no memory is touched for the first time per entry. Stored entries, the
// stored blocks of deflate entries and the raw blocks of Zstandard frames are written from the
// input buffer as read; bzip2 is left to the reader. An entry refused here is refused for good,
// with the reader's text for the same fault; an entry this road does not handle gives false, and
// the caller reads it again through the streaming reader.

#include <cstdint>
#include <memory>

#include "common/result.h"
#include "library/archive/archive_input.h"
#include "library/archive/deflate/deflate_stream.h"
#include "library/archive/entry_output.h"
#include "library/archive/zip_archive.h"
#include "library/archive/zstd/zstd_stream.h"

namespace wf {

class EntryStream {
public:
    EntryStream() = default;
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    // Writes the entry, whose stored bytes begin at `data.data_offset` in `archive_file`, to the
    // start of `out`: true when written, false when this road does not handle it (the output then
    // holds any part of it), the reader's error when the entry is refused.
    Result<bool> write(int archive_file, const ZipEntryData& data, int out);

    // Gives back decoder memory beyond `keep` bytes.
    void trim(uint64_t keep) { zstd_.trim(keep); }
    // Decoder memory held between entries.
    uint64_t decoder_bytes() const { return zstd_.decoder_bytes(); }

private:
    bool copy_stored(ArchiveInput& input, EntryOutput& output);
    unsigned char* input();
    char* decoded();

    std::unique_ptr<unsigned char[]> input_;
    std::unique_ptr<char[]> decoded_;
    DeflateStream deflate_;
    ZstdStream zstd_;
};

}  // namespace wf
