#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_d_stableOutBuffer
#include "library/archive/zstd/zstd_whole.h"

#include <zip.h>
#include <zstd_errors.h>

namespace wf {
namespace {

ZSTD_DCtx* whole_entry_decoder(ZstdContext& context) {
    if (!context) {
        context.reset(ZSTD_createDCtx());
        // The entry's buffer stays in place from call to call: the decoder writes straight into it
        // and keeps no window of its own, however large the frame says the window is.
        if (context &&
            ZSTD_isError(ZSTD_DCtx_setParameter(context.get(), ZSTD_d_stableOutBuffer, 1)))
            context.reset();
    }
    return context.get();
}

int fault_of(size_t error) {
    switch (ZSTD_getErrorCode(error)) {
        case ZSTD_error_memory_allocation:
            return ZIP_ER_MEMORY;
        case ZSTD_error_dstSize_tooSmall:  // a frame larger than the room the entry has left
            return ZIP_ER_INCONS;
        default:
            return ZIP_ER_COMPRESSED_DATA;
    }
}

}  // namespace

int unzstd_whole(ZstdContext& context, const char* in, uint64_t in_size, char* out,
                 uint64_t out_size) {
    ZSTD_DCtx* decoder = whole_entry_decoder(context);
    if (!decoder) return ZIP_ER_MEMORY;
    ZSTD_DCtx_reset(decoder, ZSTD_reset_session_only);
    ZstdFeed feed;
    ZSTD_inBuffer input{in, in_size, 0};
    ZSTD_outBuffer output{out, out_size, 0};
    size_t hint = 1;  // no frame at all is no stream end
    while (input.pos < input.size) {
        const size_t in_before = input.pos;
        const size_t out_before = output.pos;
        hint = feed.decompress(decoder, output, input);
        if (ZSTD_isError(hint)) return fault_of(hint);
        if (input.pos == in_before && output.pos == out_before) break;  // wants room there is not
    }
    if (hint != 0) return ZIP_ER_COMPRESSED_DATA;  // a frame cut short
    return output.pos == output.size ? ZIP_ER_OK : ZIP_ER_INCONS;
}

}  // namespace wf
