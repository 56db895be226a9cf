#pragma once
// The drag image: an image file or encoded image bytes decoded with the Windows Imaging
// Component into a 32-bit premultiplied BGRA bitmap, described for the drag-image helper. An
// image that cannot be made only takes the image away from the drag.

#include <windows.h>
#include <shlobj.h>
#include <wincodec.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drag/drag_error.h"
#include "drag/drag_types.h"
#include "drag/windows/com_ptr.h"

namespace wf::drag::win {

// A GDI bitmap, deleted unless handed to a new owner with release().
class UniqueBitmap {
public:
    UniqueBitmap() = default;
    explicit UniqueBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
    UniqueBitmap(const UniqueBitmap&) = delete;
    UniqueBitmap& operator=(const UniqueBitmap&) = delete;
    UniqueBitmap(UniqueBitmap&& other) noexcept : bitmap_(std::exchange(other.bitmap_, nullptr)) {}
    UniqueBitmap& operator=(UniqueBitmap&& other) noexcept {
        if (this != &other) {
            reset();
            bitmap_ = std::exchange(other.bitmap_, nullptr);
        }
        return *this;
    }
    ~UniqueBitmap() { reset(); }

    HBITMAP get() const { return bitmap_; }
    HBITMAP release() { return std::exchange(bitmap_, nullptr); }
    explicit operator bool() const { return bitmap_ != nullptr; }

private:
    void reset() {
        if (bitmap_) DeleteObject(std::exchange(bitmap_, nullptr));
    }
    HBITMAP bitmap_ = nullptr;
};

// The bitmap and how the helper is to show it: its size, the cursor at its top-left corner, no
// colour key.
struct DragImageBitmap {
    UniqueBitmap bitmap;
    SIZE size{};
    POINT offset{0, 0};
    COLORREF color_key = 0;

    // The record for IDragSourceHelper::InitializeFromBitmap; the bitmap stays owned here.
    SHDRAGIMAGE record() const;
};

std::optional<DragImageBitmap> create_drag_image(const DragImage& image);

DragOutcome<UniqueBitmap> decode_image_bytes(const std::vector<uint8_t>& bytes);
DragOutcome<UniqueBitmap> decode_image_file(const std::string& path);
// Only the first frame is used; the decoder is consumed.
DragOutcome<UniqueBitmap> bitmap_from_image_frame(ComPtr<IWICBitmapDecoder> decoder);

}  // namespace wf::drag::win
