/*
 * Computes row and buffer sizes in 64 bits, so that limits are checked before narrowing.
 */
#include "drag/drag_image_size.h"

#include <limits>

namespace wf::drag {

std::optional<PixelLayout> pixel_layout(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    constexpr uint64_t kMaxSide = std::numeric_limits<int32_t>::max();
    if (width > kMaxSide || height > kMaxSide) return std::nullopt;
    const uint64_t stride = uint64_t{width} * 4;
    const uint64_t size = stride * height;
    // 32768 x 32768 needs 4294967296 bytes, one more than fits, and gives none.
    if (size > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return PixelLayout{static_cast<uint32_t>(stride), static_cast<uint32_t>(size)};
}

}  // namespace wf::drag
