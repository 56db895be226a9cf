#include "library/archive/zstd/zstd_feed.h"

#include <algorithm>

namespace wf {

size_t ZstdFeed::decompress(ZSTD_DCtx* context, ZSTD_outBuffer& out, ZSTD_inBuffer& in) {
    while (byte_by_byte_ > 0 && in.size - in.pos > 1) {
        ZSTD_inBuffer one{in.src, in.pos + 1, in.pos};
        const size_t out_before = out.pos;
        const size_t hint = ZSTD_decompressStream(context, &out, &one);
        const bool took = one.pos != in.pos;
        in.pos = one.pos;
        if (ZSTD_isError(hint)) return hint;
        if (hint == 0) {
            restart();
            return hint;
        }
        if (took) --byte_by_byte_;
        // Output to hand on, or a decoder that wants room rather than input: back to the caller.
        if (out.pos != out_before || !took) return hint;
    }
    const size_t before = in.pos;
    const size_t hint = ZSTD_decompressStream(context, &out, &in);
    if (ZSTD_isError(hint)) return hint;
    if (hint == 0)
        restart();
    else
        byte_by_byte_ -= std::min(byte_by_byte_, in.pos - before);
    return hint;
}

}  // namespace wf
