#pragma once
// Inflates an entry's raw deflate stream piece by piece, from its input buffer to its output.
// Deflate keeps data it cannot compress (pictures already compressed, mostly) in stored blocks:
// a byte-aligned length and the bytes as they are. Those blocks do not go through zlib, which
// would copy every byte twice (into the output buffer and into its window): their bytes are
// summed and written straight from the input buffer. After a run of them zlib starts again at
// the next block, with the last 32 KiB of output as its dictionary, since back-references may
// reach into the stored bytes. Anything amiss gives false, as in entry_stream.h.

#include <zlib.h>

#include <memory>
#include <string_view>
#include <vector>

#include "library/archive/archive_input.h"
#include "library/archive/entry_output.h"
#include "library/archive/recent_output.h"

namespace wf {

class DeflateStream {
public:
    DeflateStream() = default;
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Inflates the stream whose first byte is input.begin(); `decoded` holds `decoded_size` bytes.
    bool write(ArchiveInput& input, char* decoded, size_t decoded_size, EntryOutput& output);

private:
    enum class BlockEnd { StreamEnd, NextBlock, Failed };
    BlockEnd inflate_coded_blocks(ArchiveInput& input, char* decoded, size_t decoded_size,
                                  EntryOutput& output, unsigned& unused_bits);
    BlockEnd copy_stored_blocks(ArchiveInput& input, EntryOutput& output, bool final);
    bool read_more_stored(ArchiveInput& input, EntryOutput& output);
    void keep_stored_pieces();
    bool restart_zlib();

    std::unique_ptr<z_stream> zlib_;  // kept from entry to entry: its window is 32 KiB
    RecentOutput recent_;
    // Stored bytes gathered from the input buffer since recent_ last took them.
    std::vector<std::string_view> stored_pieces_;
};

}  // namespace wf
