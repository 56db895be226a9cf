#pragma once
// The HRESULT values the drag-out decides on, as plain numbers so that the portable core and its
// tests need no Windows header. The Windows back end checks them against the SDK's constants.

#include <cstdint>

namespace wf::drag {

using HResult = int32_t;

constexpr HResult hresult(uint32_t bits) {
    return static_cast<HResult>(bits);
}

inline constexpr HResult kSOk = 0;
inline constexpr HResult kEPointer = hresult(0x80004003);
inline constexpr HResult kENoInterface = hresult(0x80004002);
inline constexpr HResult kDragDropSDrop = hresult(0x00040100);
inline constexpr HResult kDragDropSCancel = hresult(0x00040101);
inline constexpr HResult kDragDropSUseDefaultCursors = hresult(0x00040102);

inline constexpr uint32_t kMkLButton = 0x0001;
inline constexpr uint32_t kDropEffectCopy = 1;
inline constexpr uint32_t kDropEffectMove = 2;

// HRESULT_FROM_WIN32: a positive code becomes a FACILITY_WIN32 failure; zero or a value that is
// already negative (an HRESULT) is kept.
constexpr HResult hresult_from_win32(uint32_t code) {
    const auto as_signed = static_cast<int32_t>(code);
    if (as_signed <= 0) return as_signed;
    return hresult((code & 0x0000FFFF) | 0x80070000);
}

}  // namespace wf::drag
