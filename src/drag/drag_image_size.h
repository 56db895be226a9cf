#pragma once
// Size rules of the drag-image bitmap: 32-bit premultiplied BGRA rows of 4 x width bytes, and the
// size reported to the drag-image helper.

#include <cstdint>
#include <optional>

namespace wf::drag {

struct ImageSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const ImageSize&) const = default;
};

// Used when the bitmap's size cannot be read back.
inline constexpr ImageSize kFallbackDragImageSize{128, 128};

struct PixelLayout {
    uint32_t stride = 0;       // bytes per row
    uint32_t buffer_size = 0;  // bytes of the whole image
};

// The layout of a width x height image, or none when it is empty, its buffer does not fit in 32
// bits, or a side does not fit the signed size a bitmap is created with.
std::optional<PixelLayout> pixel_layout(uint32_t width, uint32_t height);

}  // namespace wf::drag
