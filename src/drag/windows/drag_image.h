#pragma once
// The drag image: an image file or encoded image bytes decoded with the Windows Imaging
// Component into a 32-bit premultiplied BGRA bitmap, described for the drag-image helper. An
// image that cannot be made only takes the image away from the drag.

#include <shlobj.h>
#include <wincodec.h>
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/unique_handle.h"
#include "drag/drag_error.h"
#include "drag/drag_types.h"
#include "drag/windows/com_ptr.h"

namespace wf::drag::win {

struct DeleteBitmap {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};

// A GDI bitmap, deleted unless handed to a new owner with release().
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteBitmap>;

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
