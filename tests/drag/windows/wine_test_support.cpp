/*
 * Gives the Windows drag tests real things to work on: OLE started through the drag's own
 * init_ole, throwaway folders with files, and encoded images held in memory. encode_image starts
 * OLE itself, then keeps to the order the imaging component needs: an encoder on a memory stream,
 * then for each frame its size, format, palette and pixels, and a commit of the frame before that
 * of the encoder. Only then are the bytes copied out of the stream. A failed encoding step gives
 * nullopt, which lets a test skip or stop.
 */
#include "wine_test_support.h"

#include <objbase.h>

#include <filesystem>
#include <fstream>

#include "drag/utf16.h"
#include "drag/windows/com_ptr.h"
#include "drag/windows/ole.h"

namespace wf::drag::win::testing {

void ensure_ole() {
    (void)init_ole();
}

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    static int counter = 0;
    // GetTempPathW ends its result with a backslash, so the name follows directly. The process id
    // separates test processes and the counter separates folders within one: the second folder of
    // process 812 ends in "wrenfold-drag-812-2".
    path_ = std::wstring(base) + L"wrenfold-drag-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() {
    // With an error code remove_all does not throw on a file system error, which must not leave a
    // destructor. A file that is still open may thus leave the folder behind silently.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

std::wstring TempFolder::write(const std::wstring& name, const std::vector<uint8_t>& bytes) const {
    const std::wstring full = path_ + L"\\" + name;
    // Binary mode keeps a 0x0A byte from being written as two bytes. The stream closes on return,
    // so the file is complete when the caller gets its path.
    std::ofstream out(std::filesystem::path(full), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::string to_utf8(const std::wstring& text) {
    // wchar_t has 16 bits on Windows, so the units copy across one for one, surrogate pairs
    // included.
    return utf16_to_utf8_lossy(std::u16string(text.begin(), text.end()));
}

std::optional<std::vector<uint8_t>> encode_image(const GUID& container, const GUID& format,
                                                 UINT width, UINT height, uint32_t bgra,
                                                 UINT frames) {
    ensure_ole();
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.put_void())))
        return std::nullopt;
    ComPtr<IStream> stream;
    // TRUE makes the stream own its memory and free it on the last release, so the handle fetched
    // below must not be freed here.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return std::nullopt;
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(container, nullptr, encoder.put())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)))
        return std::nullopt;
    for (UINT f = 0; f < frames; ++f) {
        ComPtr<IWICBitmapFrameEncode> frame;
        ComPtr<IPropertyBag2> options;
        if (FAILED(encoder->CreateNewFrame(frame.put(), options.put())) ||
            FAILED(frame->Initialize(options.get())) || FAILED(frame->SetSize(width, height)))
            return std::nullopt;
        // SetPixelFormat overwrites its argument with the format the encoder will really take, so
        // the palette and row layout below follow `actual`, not `format`.
        GUID actual = format;
        if (FAILED(frame->SetPixelFormat(&actual))) return std::nullopt;
        // Indexed pixels are only numbers into a palette, so the frame needs one before they are
        // written.
        if (IsEqualGUID(actual, GUID_WICPixelFormat8bppIndexed)) {
            ComPtr<IWICPalette> palette;
            if (FAILED(factory->CreatePalette(palette.put())) ||
                FAILED(palette->InitializePredefined(WICBitmapPaletteTypeFixedGray256, FALSE)) ||
                FAILED(frame->SetPalette(palette.get())))
                return std::nullopt;
        }
        const UINT bits = IsEqualGUID(actual, GUID_WICPixelFormat24bppBGR)      ? 24
                          : IsEqualGUID(actual, GUID_WICPixelFormat8bppIndexed) ? 8
                                                                                : 32;
        // Rows are rounded up to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes, and (15
        // + 3) & ~3 gives 16.
        const UINT stride = (width * bits / 8 + 3) & ~3u;
        std::vector<BYTE> pixels(size_t{stride} * height);
        // Bytes are taken from `bgra` lowest first, so 0x00336699 is stored as 99 66 33: blue,
        // green, red. Each later frame adds 40 to every byte, wrapping at 256, which makes the
        // frames differ.
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                for (UINT b = 0; b < bits / 8; ++b)
                    pixels[y * stride + x * (bits / 8) + b] =
                        static_cast<BYTE>((bgra >> (8 * b)) + f * 40);
        if (FAILED(frame->WritePixels(height, stride, static_cast<UINT>(pixels.size()),
                                      pixels.data())) ||
            FAILED(frame->Commit()))
            return std::nullopt;
    }
    if (FAILED(encoder->Commit())) return std::nullopt;
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.get(), &memory))) return std::nullopt;
    // The memory block can be larger than what was written to it, so the length comes from the
    // stream and not from the block.
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    const auto* data = static_cast<const uint8_t*>(GlobalLock(memory));
    std::vector<uint8_t> bytes(data, data + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return bytes;
}

}  // namespace wf::drag::win::testing
