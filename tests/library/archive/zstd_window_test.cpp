// The window check reads a block's offsets as the decoder does: a match exactly as far back as the
// window is taken, one byte further is not, and what the encoder writes for a window always fits.
#include <gtest/gtest.h>
#include <zstd.h>

#include <optional>
#include <string>

#include "library/archive/entry_stream_fixture.h"
#include "library/archive/zstd/zstd_window_watch.h"
#include "library/archive/zstd_encoder.h"

namespace wf {
namespace {

using test::Encoder;
using test::level_3_encoder;
using test::mesh_text;
using test::random_bytes;

std::string encode(const std::string& data, int level, int window_log) {
    const Encoder context = level_3_encoder();
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, window_log);
    // No content size: the header keeps the window asked for.
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_contentSizeFlag, 0);
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const size_t size =
        ZSTD_compress2(context.get(), out.data(), out.size(), data.data(), data.size());
    if (ZSTD_isError(size)) throw std::runtime_error("zstd");
    out.resize(size);
    return out;
}

// Whether the watch hands the whole frame over, judged against `window` in place of its own.
bool fits(const std::string& frame, std::optional<uint64_t> window = std::nullopt) {
    ZstdWindowWatch watch;
    watch.restart(window);
    const auto* bytes = reinterpret_cast<const unsigned char*>(frame.data());
    size_t at = 0;
    while (at < frame.size()) {
        const std::optional<size_t> allowed = watch.allowed(bytes + at, frame.size() - at);
        if (!allowed || *allowed == 0) return false;
        watch.took(*allowed);
        at += *allowed;
    }
    return true;
}

TEST(ZstdWindow, AMatchFitsUpToExactlyTheWindow) {
    for (const size_t distance : {size_t{8000}, size_t{70000}, size_t{300000}}) {
        SCOPED_TRACE(distance);
        // Random bytes, then 8,000 of them again: one match, `distance` back, that saves enough
        // for the encoder to write a compressed block.
        const std::string random = random_bytes(distance, 41);
        const std::string frame = encode(random + random.substr(0, 8000), 3, 20);
        EXPECT_TRUE(fits(frame));
        EXPECT_TRUE(fits(frame, distance));
        EXPECT_FALSE(fits(frame, distance - 1));
    }
}

TEST(ZstdWindow, WhatTheEncoderWritesForAWindowFitsIt) {
    const std::string data = mesh_text(400000) + random_bytes(50000, 42) + mesh_text(200000);
    for (const int window_log : {10, 11, 14, 17}) {
        for (const int level : {1, 3, 9, 19}) {
            SCOPED_TRACE(std::to_string(window_log) + " " + std::to_string(level));
            const std::string frame = encode(data, level, window_log);
            EXPECT_TRUE(fits(frame));
            // Text repeats from further back than 64 bytes: the offsets are read, not guessed.
            EXPECT_FALSE(fits(frame, 64));
        }
    }
}

}  // namespace
}  // namespace wf
