#pragma once
// Inflates an entry's raw deflate stream piece by piece, from its input buffer to its output.
// Deflate keeps data it cannot compress (pictures already compressed, mostly) in stored blocks:
// a byte-aligned length and the bytes as they are. Those blocks do not go through zlib, which
// would copy every byte twice (into the output buffer and into its window): their bytes are
// summed and written straight from the input buffer. After a run of them zlib starts again at
// the next block, with the last 32 KiB of output as its dictionary, since back-references may
// reach into the stored bytes. Taking a run over after coded blocks costs that dictionary twice,
// so a run is taken over only when zlib has made as many bytes since the last one: entries that
// switch often are left to zlib, and the cost stays linear in the entry.
// The verdict is zlib's streaming one, with the reader's texts, as in entry_stream.h.

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "library/archive/archive_input.h"
#include "library/archive/deflate/raw_inflater.h"
#include "library/archive/entry_output.h"
#include "library/archive/recent_output.h"

namespace wf {

class DeflateStream {
public:
    DeflateStream() = default;
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Inflates the stream whose first byte is input.begin(); `decoded` holds `decoded_size` bytes.
    // True when the entry was written whole and checked, false when this road cannot take it,
    // else the reader's error.
    Result<bool> write(ArchiveInput& input, char* decoded, size_t decoded_size,
                       EntryOutput& output);

private:
    // Failed: `fault_` holds the reader's error code (or the mark of a stream zlib refuses), or 0
    // when this road cannot go on.
    enum class BlockEnd { StreamEnd, NextBlock, Failed };
    BlockEnd inflate_coded_blocks(ArchiveInput& input, char* decoded, size_t decoded_size,
                                  EntryOutput& output, unsigned& unused_bits, bool skim);
    BlockEnd copy_stored_blocks(ArchiveInput& input, EntryOutput& output, bool final);
    BlockEnd input_ended(const ArchiveInput& input);
    BlockEnd refuse(int zip_error_code);
    bool take_over_from_zlib();
    bool restart_zlib_after_stored();
    bool read_more_stored(ArchiveInput& input, EntryOutput& output);
    void keep_stored_pieces();

    RawInflater inflater_;
    z_stream* zlib_ = nullptr;
    RecentOutput recent_;
    std::unique_ptr<char[]> dictionary_;  // zlib's window, read when a stored run is taken over
    // Stored bytes gathered from the input buffer since recent_ last took them.
    std::vector<std::string_view> stored_pieces_;
    int fault_ = 0;
    bool write_failed_ = false;
    uint64_t produced_ = 0;                // bytes of the entry so far
    uint64_t zlib_made_since_stored_ = 0;  // bytes zlib made since the last stored run taken over
    uint64_t zlib_taken_at_stop_ = 0;      // zlib's input count at its last block boundary
};

}  // namespace wf
