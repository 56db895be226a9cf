#include "library/archive/zstd/zstd_feed.h"

#include <zstd_errors.h>

#include <algorithm>

namespace wf {

void ZstdFeed::restart(std::optional<uint64_t> window) {
    byte_by_byte_ = kFrameStart;
    skip_left_ = 0;
    watch_.restart(window);
}

size_t ZstdFeed::decompress(ZSTD_DCtx* context, ZSTD_outBuffer& out, ZSTD_inBuffer& in) {
    // Skippable frames in a row are passed over in one call; a header split between calls is
    // left to the decoder, which takes it either way.
    const size_t skip_from = in.pos;
    while (byte_by_byte_ == kFrameStart) {
        if (skip_left_ == 0) {
            if (in.size - in.pos < kZstdSkippableHeaderSize) break;
            const auto* start = static_cast<const unsigned char*>(in.src) + in.pos;
            const std::optional<uint64_t> size = zstd_skippable_frame_size(start);
            if (!size) break;
            skip_left_ = *size;
        }
        const size_t count = static_cast<size_t>(std::min<uint64_t>(skip_left_, in.size - in.pos));
        in.pos += count;
        skip_left_ -= count;
        if (skip_left_ > 0 || in.pos == in.size) break;
    }
    // Inside a skippable frame nothing is the decoder's, also when no byte is left to pass over.
    if (in.pos != skip_from || skip_left_ > 0) {
        watch_.took(in.pos - skip_from);
        if (skip_left_ == 0) watch_.restart();
        // As the decoder's hint: 0 once the frame has ended, else the bytes it still wants.
        return static_cast<size_t>(skip_left_);
    }
    const std::optional<size_t> allowed =
        watch_.allowed(static_cast<const unsigned char*>(in.src) + in.pos, in.size - in.pos);
    if (!allowed) return static_cast<size_t>(-ZSTD_error_corruption_detected);
    ZSTD_inBuffer offered{in.src, in.pos + *allowed, in.pos};
    const size_t hint = decompress_offered(context, out, offered);
    watch_.took(offered.pos - in.pos);
    in.pos = offered.pos;
    if (hint == 0) restart();
    return hint;
}

size_t ZstdFeed::decompress_offered(ZSTD_DCtx* context, ZSTD_outBuffer& out, ZSTD_inBuffer& in) {
    while (byte_by_byte_ > 0 && in.size - in.pos > 1) {
        ZSTD_inBuffer one{in.src, in.pos + 1, in.pos};
        const size_t out_before = out.pos;
        const size_t hint = ZSTD_decompressStream(context, &out, &one);
        const bool took = one.pos != in.pos;
        in.pos = one.pos;
        if (ZSTD_isError(hint) || hint == 0) return hint;
        if (took) --byte_by_byte_;
        // Output to hand on, or a decoder that wants room rather than input: back to the caller.
        if (out.pos != out_before || !took) return hint;
    }
    const size_t before = in.pos;
    const size_t hint = ZSTD_decompressStream(context, &out, &in);
    if (!ZSTD_isError(hint) && hint != 0) byte_by_byte_ -= std::min(byte_by_byte_, in.pos - before);
    return hint;
}

}  // namespace wf
