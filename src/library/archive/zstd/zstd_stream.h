#pragma once
// Decodes an entry's Zstandard frames block by block, from its input buffer to its output.
// Zstandard keeps data it cannot compress (pictures already compressed, mostly) in raw blocks,
// and runs of one byte in RLE blocks. A frame that starts with such blocks is walked here: raw
// bytes are hashed and written straight from the input buffer, since the decoder would copy each
// of them twice (into its window, then out of it). Should a compressed block follow, its
// back-references may reach into those bytes: the decoder takes the rest of the frame behind a
// header of the same window, with the frame's output so far (read again from the archive, once
// per frame) as its prefix. Frames that start with a compressed block, and anything unusual, go
// to the decoder whole. Anything amiss gives false, as in entry_stream.h.

#include <cstdint>
#include <memory>
#include <string_view>

#include "library/archive/archive_input.h"
#include "library/archive/entry_output.h"
#include "library/archive/zstd/xxhash64.h"
#include "library/archive/zstd/zstd_frame.h"

namespace wf {

class ZstdStream {
public:
    ZstdStream() = default;
    ZstdStream(const ZstdStream&) = delete;
    ZstdStream& operator=(const ZstdStream&) = delete;

    // Decodes the frames whose first byte is input.begin(); `decoded` holds `decoded_size` bytes,
    // at least a block's worth (128 KiB).
    bool write(ArchiveInput& input, char* decoded, size_t decoded_size, EntryOutput& output);

private:
    // A frame's output walked here, summed for its checksum and its declared size.
    struct FrameOutput {
        EntryOutput& output;
        XxHash64 hash;
        uint64_t produced = 0;
        bool take(std::string_view bytes, bool in_input);
    };

    bool write_frame(ArchiveInput& input, char* decoded, size_t decoded_size, EntryOutput& output);
    bool walk_frame(ArchiveInput& input, const ZstdFrameHeader& header, char* decoded,
                    size_t decoded_size, EntryOutput& output);
    bool decode_rest_of_frame(ArchiveInput& input, const ZstdFrameHeader& header,
                              uint64_t blocks_begin, char* decoded, size_t decoded_size,
                              FrameOutput& frame);
    bool decode_frame(ArchiveInput& input, std::string_view lead, char* decoded,
                      size_t decoded_size, EntryOutput& output, FrameOutput* frame);

    struct FreeZstd {
        void operator()(void* context) const;
    };
    std::unique_ptr<void, FreeZstd> zstd_;  // kept from entry to entry
};

}  // namespace wf
