#include "library/archive/zstd/zstd_memory.h"

#include <algorithm>

#include "library/archive/read_at.h"
#include "library/archive/zstd/zstd_frame.h"

namespace wf {
namespace {

constexpr uint64_t kMaxBlock = kZstdMaxBlockSize;
// The largest window the decoder opens, and what it holds beside it: a block of input, and room
// behind the window for a block of output and one more.
constexpr uint64_t kLargestWindow = kZstdDefaultWindowLimit + 1;
constexpr uint64_t kBeside = 3 * kMaxBlock;

}  // namespace

uint64_t zstd_decoder_bytes(int archive_file, const ZipEntryData& data) {
    constexpr uint64_t kAnyFrame = kLargestWindow + kBeside;
    unsigned char header[kZstdFrameHeaderMax] = {};
    const uint64_t readable = std::min<uint64_t>(sizeof header, data.compressed_size);
    if (data.data_offset == 0 || readable < kZstdFrameStart ||
        !read_at(archive_file, reinterpret_cast<char*>(header), readable, data.data_offset))
        return kAnyFrame;
    const std::optional<size_t> size = zstd_frame_header_size(header);
    if (!size || *size > readable) return kAnyFrame;
    const ZstdFrameHeader frame = read_zstd_frame_header(header);
    const uint64_t window = std::max<uint64_t>(frame.window, 1024);
    if (window > kLargestWindow) return 0;  // refused before anything is allocated
    // A frame that declares its size gets no larger a window than that.
    return std::min(window + 2 * kMaxBlock, frame.content_size.value_or(UINT64_MAX)) + kMaxBlock;
}

}  // namespace wf
