#pragma once
// libzstd's encoder as the Zstandard tests use it.

#include <zstd.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace wf::test {

struct FreeEncoder {
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
using Encoder = std::unique_ptr<ZSTD_CCtx, FreeEncoder>;

inline Encoder level_3_encoder() {
    Encoder context(ZSTD_createCCtx());
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, 3);
    return context;
}

// The blocks the encoder makes of `data` after `prefix`, which they may copy from.
inline std::string blocks_after(const std::string& prefix, const std::string& data) {
    const Encoder context = level_3_encoder();
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_contentSizeFlag, 0);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, 20);
    ZSTD_CCtx_refPrefix(context.get(), prefix.data(), prefix.size());
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const size_t size =
        ZSTD_compress2(context.get(), out.data(), out.size(), data.data(), data.size());
    if (ZSTD_isError(size) || out[4] != 0) throw std::runtime_error("zstd");
    return out.substr(6, size - 6);  // past magic number, descriptor and window byte
}

}  // namespace wf::test
