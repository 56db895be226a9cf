#pragma once
// UTF-8 and the Windows API's UTF-16, and the system's text for a Windows error code, in the
// form the other platforms give ("The system cannot find the file specified. (os error 2)").
// Windows only.

#include <windows.h>

#include <string>
#include <string_view>

namespace wf {

std::wstring to_wide(std::string_view text);
std::string to_utf8(std::wstring_view wide);
std::string windows_error_text(DWORD code);

}  // namespace wf
