#pragma once
// libzstd's streaming decoder, fed so that its verdict on a stream never depends on how the stream
// happens to be cut into calls. Handed a frame's header and all of the frame at once, with room for
// the size the header declares, ZSTD_decompressStream decodes that frame in one go: a path that
// checks neither the window limit nor the block sizes the buffered path refuses, so an RLE block
// over 128 KiB or a 144 MiB window would pass in a small entry and fail in a large one. Each
// frame's first bytes, its header among them, are handed over one at a time: no call then ever
// holds a whole frame where the decoder looks for one, and every frame takes the buffered path.
// Skippable frames carry nothing to decode: they are passed over here, at the cost of reading
// their header, where the decoder would be handed their first bytes one call at a time. No match
// may reach past its frame's window, however much history the decoder holds (zstd_window_watch.h).

#include <zstd.h>

#include <cstddef>
#include <memory>
#include <optional>

#include "library/archive/zstd/zstd_frame.h"
#include "library/archive/zstd/zstd_window_watch.h"

namespace wf {

struct FreeZstdContext {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};
using ZstdContext = std::unique_ptr<ZSTD_DCtx, FreeZstdContext>;

class ZstdFeed {
public:
    // As ZSTD_decompressStream: decodes some of `in` into `out`; 0 once a frame has ended and all
    // of it is out. Never runs past the end of a frame.
    size_t decompress(ZSTD_DCtx* context, ZSTD_outBuffer& out, ZSTD_inBuffer& in);

    // For a decoder reset between frames (or entries): the next byte starts a frame. `window`
    // stands in for the window its header gives (zstd_window_watch.h).
    void restart(std::optional<uint64_t> window = std::nullopt);

private:
    // A frame header's largest size: past it the decoder has left the step that takes the shortcut.
    static constexpr size_t kFrameStart = kZstdFrameHeaderMax;
    size_t decompress_offered(ZSTD_DCtx* context, ZSTD_outBuffer& out, ZSTD_inBuffer& in);

    size_t byte_by_byte_ = kFrameStart;
    // Bytes left of a skippable frame passed over without the decoder.
    uint64_t skip_left_ = 0;
    ZstdWindowWatch watch_;
};

}  // namespace wf
