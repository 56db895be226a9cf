#pragma once
// Small helpers of the Windows tests: OLE on the test thread, a temporary folder, image bytes made
// with the imaging component's own encoders.

#include <wincodec.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wf::drag::win::testing {

// OLE is initialised once per process, like the drag does.
void ensure_ole();

// A fresh folder under the system's temporary folder, removed with its files at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return path_; }
    // Writes `bytes` to the file `name` in the folder and gives its full path.
    std::wstring write(const std::wstring& name, const std::vector<uint8_t>& bytes) const;

private:
    std::wstring path_;
};

std::string to_utf8(const std::wstring& text);

// An image of `width` x `height` with every pixel `bgra`, encoded in `container` (PNG, JPEG, ...)
// from `format`; none when this system has no such encoder.
std::optional<std::vector<uint8_t>> encode_image(const GUID& container, const GUID& format,
                                                 UINT width, UINT height, uint32_t bgra,
                                                 UINT frames = 1);

}  // namespace wf::drag::win::testing
