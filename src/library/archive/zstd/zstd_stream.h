#pragma once
// Decodes an entry's Zstandard frames block by block, from its input buffer to its output.
// Zstandard keeps data it cannot compress (pictures already compressed, mostly) in raw blocks,
// and runs of one byte in RLE blocks. A frame that starts with such blocks is walked here: raw
// bytes are hashed and written straight from the input buffer, since the decoder would copy each
// of them twice (into its window, then out of it). Should a compressed block follow, its
// back-references may reach into those bytes: the decoder takes the rest of the frame behind a
// header of the same window, with the frame's output so far (read again from the archive, once
// per frame) as its prefix. Frames that start with a compressed block, and anything unusual, go
// to the decoder whole. Every frame gets the decoder's verdict either way (zstd_feed.h): what it
// refuses is refused here with the reader's text, as in entry_stream.h.

#define XXH_STATIC_LINKING_ONLY  // a hash state held in place, not allocated per frame
#include <xxhash.h>

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "library/archive/archive_input.h"
#include "library/archive/entry_output.h"
#include "library/archive/zstd/zstd_feed.h"
#include "library/archive/zstd/zstd_frame.h"

namespace wf {

class ZstdStream {
public:
    ZstdStream() = default;
    ZstdStream(const ZstdStream&) = delete;
    ZstdStream& operator=(const ZstdStream&) = delete;

    // Decodes the frames whose first byte is input.begin(); `decoded` holds `decoded_size` bytes,
    // at least a block's worth (128 KiB). True when every frame was written; false when this road
    // does not handle the entry (no memory, a read or write that failed); the reader's error when
    // the frames are refused.
    Result<bool> write(ArchiveInput& input, char* decoded, size_t decoded_size,
                       EntryOutput& output);

    // Gives the decoder back when its window holds more than `keep` bytes.
    void trim(uint64_t keep);
    // What the decoder holds now, its window included.
    uint64_t decoder_bytes() const;

private:
    // A frame's output walked here, summed for its checksum and its declared size.
    struct FrameOutput {
        FrameOutput(ZstdStream& stream, EntryOutput& output);
        ZstdStream& stream;
        EntryOutput& output;
        XXH64_state_t hash;
        uint64_t produced = 0;
        bool take(std::string_view bytes, bool in_input);
    };

    // Ends the entry as refused, with the reader's error code for the fault; gives false.
    bool refuse(int zip_error_code);
    // The frames end short of what the walk needed: refused once the entry has no more bytes,
    // not handled when the file could not be read.
    bool cut_short(const ArchiveInput& input);
    // Writes decoded bytes; refused past the declared size.
    bool write_out(EntryOutput& output, std::string_view bytes, bool in_input);

    // Passes over a skippable frame of `size` bytes, its header included.
    bool skip_frame(ArchiveInput& input, uint64_t size);
    bool write_frame(ArchiveInput& input, char* decoded, size_t decoded_size, EntryOutput& output);
    bool walk_frame(ArchiveInput& input, const ZstdFrameHeader& header, char* decoded,
                    size_t decoded_size, EntryOutput& output);
    bool decode_rest_of_frame(ArchiveInput& input, const ZstdFrameHeader& header,
                              uint64_t blocks_begin, char* decoded, size_t decoded_size,
                              FrameOutput& frame);
    bool decode_frame(ArchiveInput& input, std::string_view lead, char* decoded,
                      size_t decoded_size, EntryOutput& output, FrameOutput* frame);

    ZstdContext zstd_;  // kept from entry to entry
    ZstdFeed feed_;
    int refusal_ = 0;  // ZIP_ER_OK while nothing is refused
};

}  // namespace wf
