#include "library/archive/zstd/zstd_whole.h"

#include <zip.h>
#include <zstd_errors.h>

namespace wf {
namespace {

int fault_of(size_t error) {
    return ZSTD_getErrorCode(error) == ZSTD_error_memory_allocation ? ZIP_ER_MEMORY
                                                                    : ZIP_ER_COMPRESSED_DATA;
}

// Decodes every frame of `input` into `output`; the reader's error code for the fault.
int decode_frames(ZSTD_DCtx* decoder, ZSTD_inBuffer& input, ZSTD_outBuffer& output) {
    ZstdFeed feed;
    size_t hint = 1;  // no frame at all is no stream end
    while (input.pos < input.size) {
        const size_t in_before = input.pos;
        const size_t out_before = output.pos;
        hint = feed.decompress(decoder, output, input);
        if (ZSTD_isError(hint)) return fault_of(hint);
        if (input.pos == in_before && output.pos == out_before) break;  // wants room there is not
    }
    if (hint != 0 && output.pos == output.size) {
        // Any more output is more than the entry declares.
        char more = 0;
        ZSTD_outBuffer probe{&more, 1, 0};
        const size_t after = feed.decompress(decoder, probe, input);
        if (ZSTD_isError(after)) return fault_of(after);
        if (probe.pos > 0) return ZIP_ER_INCONS;
    }
    if (hint != 0) return ZIP_ER_COMPRESSED_DATA;  // a frame cut short
    return output.pos == output.size ? ZIP_ER_OK : ZIP_ER_INCONS;
}

}  // namespace

int unzstd_whole(ZstdContext& context, const char* in, uint64_t in_size, char* out,
                 uint64_t out_size, uint64_t& produced) {
    produced = 0;
    // The decoder's own window, with its default parameters: the entry's buffer as its window
    // (ZSTD_d_stableOutBuffer) would refuse a frame that declares more than the entry holds,
    // which the streaming decoder takes when the frame ends in an empty block.
    if (!context) context.reset(ZSTD_createDCtx());
    ZSTD_DCtx* decoder = context.get();
    if (!decoder) return ZIP_ER_MEMORY;
    ZSTD_DCtx_reset(decoder, ZSTD_reset_session_only);
    ZSTD_inBuffer input{in, in_size, 0};
    ZSTD_outBuffer output{out, out_size, 0};
    const int fault = decode_frames(decoder, input, output);
    produced = output.pos;
    return fault;
}

}  // namespace wf
