/*
 * Holds XxHash64 to libzstd: the same bytes are compressed into a frame with a checksum, and the
 * frame's last four bytes must equal the low half of the digest. Each size is fed in several chunk
 * lengths, because the result must not depend on how the input is split.
 */
#include "library/archive/zstd/xxhash64.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <string>
#include <vector>

#include "library/archive/entry_stream_fixture.h"

namespace wf {
namespace {

// The low 32 bits of XXH64 that libzstd writes at the end of a frame of `data`.
uint32_t frame_checksum(const std::string& data) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    // The encoder writes no checksum unless asked.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    std::string frame(ZSTD_compressBound(data.size()), '\0');
    const size_t size =
        ZSTD_compress2(context, frame.data(), frame.size(), data.data(), data.size());
    ZSTD_freeCCtx(context);
    EXPECT_FALSE(ZSTD_isError(size));
    const auto* end = reinterpret_cast<const unsigned char*>(frame.data()) + size;
    // Little-endian. The top byte is widened to unsigned first, since shifting it as an int could
    // reach the sign bit.
    return end[-4] | (end[-3] << 8) | (end[-2] << 16) | (static_cast<uint32_t>(end[-1]) << 24);
}

TEST(XxHash64Test, MatchesZstandardFrameChecksumsHoweverTheBytesArriveInChunks) {
    const std::string bytes = test::random_bytes(100000, 31);
    // Sizes around the 32-byte stripe and the 8- and 4-byte tails.
    const std::vector<size_t> sizes{0,  1,  3,  4,  5,  7,  8,   12,   31,
                                    32, 33, 36, 63, 64, 65, 100, 1000, 100000};
    // Chunks below, at and just above 32 bytes leave partial stripes to carry over between
    // updates.
    const std::vector<size_t> chunk_sizes{1, 5, 31, 32, 33, 4096, 100000};
    EXPECT_EQ(XxHash64().digest(), 0xEF46DB3751D8E999ull);  // all 64 bits, of nothing
    for (const size_t size : sizes) {
        const std::string data = bytes.substr(0, size);
        const uint32_t expected = frame_checksum(data);
        for (const size_t chunk : chunk_sizes) {
            SCOPED_TRACE(testing::Message() << size << " bytes in chunks of " << chunk);
            XxHash64 hash;
            // Size 0 makes no update at all. The last chunk is cut to what remains: 33 bytes in
            // chunks of 32 arrive as 32 and 1.
            for (size_t at = 0; at < size; at += chunk)
                hash.update(std::string_view(data).substr(at, chunk));
            EXPECT_EQ(static_cast<uint32_t>(hash.digest()), expected);
        }
    }
}

}  // namespace
}  // namespace wf
