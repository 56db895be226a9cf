/*
 * Decodes an image into a GDI bitmap through the Windows Imaging Component and pairs it with its
 * size for the drag. File and memory input differ only in how the decoder is made; both then go
 * through bitmap_from_image_frame. Errors travel up as DragOutcome until create_drag_image turns
 * them into an empty optional. COM must be initialised on the calling thread before any of this
 * runs.
 */
#include "drag/windows/drag_image.h"

#include <limits>

#include "drag/drag_image_size.h"
#include "drag/windows/canonical_path.h"
#include "drag/windows/guids.h"
#include "drag/windows/windows_error.h"

namespace wf::drag::win {
namespace {

DragOutcome<ComPtr<IWICImagingFactory>> create_factory() {
    ComPtr<IWICImagingFactory> factory;
    const HRESULT result = CoCreateInstance(kClsidWicImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                            kIidIWicImagingFactory, factory.put_void());
    if (FAILED(result)) return windows_error(result);
    if (!factory) return windows_error(E_POINTER);
    return factory;
}

// Fails the decoding with the call's error, or with E_POINTER when it succeeded without giving
// what it was asked for.
template <typename T>
std::optional<DragError> check(HRESULT result, const ComPtr<T>& made) {
    // `made` is a reference, so it shows the pointer that the call in the first argument has just
    // filled in. After a nullopt the caller can use that pointer without testing it.
    if (FAILED(result)) return windows_error(result);
    if (!made) return windows_error(E_POINTER);
    return std::nullopt;
}

}  // namespace

// Lends the bitmap handle without giving up ownership, so the record is usable only while this
// object keeps the bitmap. Once another owner has taken the handle, `bitmap` must be let go with
// release(), or it would be deleted twice.
SHDRAGIMAGE DragImageBitmap::record() const {
    SHDRAGIMAGE image{};
    image.sizeDragImage = size;
    image.ptOffset = offset;
    image.hbmpDragImage = bitmap.get();
    image.crColorKey = color_key;
    return image;
}

// Copies the pixels out of the frame, so the bitmap returned depends on neither the decoder nor
// its source.
DragOutcome<UniqueBitmap> bitmap_from_image_frame(ComPtr<IWICBitmapDecoder> decoder) {
    ComPtr<IWICBitmapFrameDecode> frame;
    if (auto failed = check(decoder->GetFrame(0, frame.put()), frame)) return *failed;

    UINT width = 0, height = 0;
    if (HRESULT result = frame->GetSize(&width, &height); FAILED(result))
        return windows_error(result);
    // Checked before anything is allocated: a buffer past 32 bits would wrap.
    const std::optional<PixelLayout> layout = pixel_layout(width, height);
    if (!layout) return windows_error(HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW));
    std::vector<BYTE> pixels(layout->buffer_size, 0);

    WICPixelFormatGUID format{};
    if (HRESULT result = frame->GetPixelFormat(&format); FAILED(result))
        return windows_error(result);
    HRESULT copied;
    // Pixels already in the target format are copied directly; others go through a converter.
    // Conversion changes the format but not the dimensions, so the same stride and buffer size
    // serve both branches.
    if (format == kWicPixelFormat32bppPBGRA) {
        copied = frame->CopyPixels(nullptr, layout->stride, layout->buffer_size, pixels.data());
    } else {
        ComPtr<IWICBitmapSource> converted;
        if (auto failed = check(
                WICConvertBitmapSource(kWicPixelFormat32bppPBGRA, frame.get(), converted.put()),
                converted))
            return *failed;
        copied = converted->CopyPixels(nullptr, layout->stride, layout->buffer_size, pixels.data());
    }
    if (FAILED(copied)) return windows_error(copied);

    // CreateBitmap copies the pixels, so the vector may be freed on return. The arguments 1 and 32
    // are the colour planes and the bits per pixel.
    HBITMAP bitmap =
        CreateBitmap(static_cast<int>(width), static_cast<int>(height), 1, 32, pixels.data());
    if (!bitmap) return windows_error(HRESULT_FROM_WIN32(GetLastError()));
    return UniqueBitmap(bitmap);
}

DragOutcome<UniqueBitmap> decode_image_bytes(const std::vector<uint8_t>& bytes) {
    auto factory = WF_TRY(create_factory());
    // The stream takes a 32-bit length. Without this test, a buffer of 4 GiB plus one byte would
    // be passed on as a single byte.
    if (bytes.size() > std::numeric_limits<DWORD>::max())
        return windows_error(HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW));
    ComPtr<IWICStream> stream;
    if (auto failed = check(factory->CreateStream(stream.put()), stream)) return *failed;
    // The stream reads the caller's bytes in place; they outlive the decoding.
    if (HRESULT result = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                                      static_cast<DWORD>(bytes.size()));
        FAILED(result))
        return windows_error(result);
    ComPtr<IWICBitmapDecoder> decoder;
    if (auto failed =
            check(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                   WICDecodeMetadataCacheOnDemand, decoder.put()),
                  decoder))
        return *failed;
    // `bytes` and the stream are needed only until this call returns, since the bitmap has its own
    // pixels.
    return bitmap_from_image_frame(std::move(decoder));
}

DragOutcome<UniqueBitmap> decode_image_file(const std::string& path) {
    auto factory = WF_TRY(create_factory());
    // Resolving the path first means a missing file fails here with the system's error, before a
    // decoder is asked for.
    std::u16string canonical = WF_TRY(canonicalize_path(path));
    const std::wstring wide = to_wide(canonical);
    ComPtr<IWICBitmapDecoder> decoder;
    if (auto failed =
            check(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, decoder.put()),
                  decoder))
        return *failed;
    return bitmap_from_image_frame(std::move(decoder));
}

// Tries the bytes when the variant holds them and otherwise expects a path.
std::optional<DragImageBitmap> create_drag_image(const DragImage& image) {
    DragOutcome<UniqueBitmap> decoded = std::holds_alternative<ImageBytes>(image)
                                            ? decode_image_bytes(std::get<ImageBytes>(image).bytes)
                                            : decode_image_file(std::get<ImagePath>(image).path);
    // The reason for the failure is dropped here; the caller learns only that there is no image.
    if (!decoded) return std::nullopt;

    DragImageBitmap drag_image;
    drag_image.bitmap = std::move(decoded).value();
    BITMAP info{};
    // GetObjectW returns zero on failure. The bitmap is still used then, described with the
    // fallback size; the offset and colour key keep their defaults either way.
    if (GetObjectW(drag_image.bitmap.get(), sizeof info, &info) != 0) {
        drag_image.size = SIZE{info.bmWidth, info.bmHeight};
    } else {
        drag_image.size = SIZE{kFallbackDragImageSize.width, kFallbackDragImageSize.height};
    }
    return drag_image;
}

}  // namespace wf::drag::win
