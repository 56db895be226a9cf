/*
 * Turns Windows error codes into DragErrors with readable text. An HRESULT goes through
 * message_for, which prefers the description in the thread's error information and falls back on
 * the system's message table; a Win32 I/O code uses the table alone. Both texts are trimmed and
 * converted to UTF-8.
 */
#include "drag/windows/windows_error.h"

#include <oleauto.h>

#include "drag/utf16.h"
#include "drag/windows/com_ptr.h"

namespace wf::drag::win {
namespace {

std::string trimmed(std::u16string text) {
    // System messages usually end in a line break, which would split the text once more words are
    // put after it.
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
        text.pop_back();
    return utf16_to_utf8_lossy(text);
}

std::string system_message(DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `buffer`, hence
    // the cast of a pointer to a pointer; LocalFree must release it. IGNORE_INSERTS leaves marks
    // such as %1 as they are, since no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || !buffer) return {};
    std::u16string text(reinterpret_cast<const char16_t*>(buffer), length);
    LocalFree(buffer);
    return trimmed(std::move(text));
}

// The error information is taken (and so cleared) by reading it.
std::string error_info_description() {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
    BSTR description = nullptr;
    if (FAILED(info->GetDescription(&description)) || !description) return {};
    std::u16string text(reinterpret_cast<const char16_t*>(description), SysStringLen(description));
    SysFreeString(description);
    return trimmed(std::move(text));
}

}  // namespace

std::string message_for(HRESULT code) {
    std::string description = error_info_description();
    if (!description.empty()) return description;
    return system_message(static_cast<DWORD>(code));
}

DragError windows_error(HRESULT code) {
    return DragError::windows(code, message_for(code));
}

DragError io_error(DWORD win32_code) {
    return DragError::io_from_system(static_cast<int>(win32_code), system_message(win32_code));
}

// wchar_t is a 16-bit unit on Windows, so copying unit by unit keeps surrogate pairs intact.
std::wstring to_wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string from_wide(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

}  // namespace wf::drag::win
