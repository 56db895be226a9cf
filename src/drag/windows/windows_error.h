#pragma once
// DragErrors from failed Windows calls, with the texts the system gives for them.

#include <windows.h>

#include <string>

#include "drag/drag_error.h"

namespace wf::drag::win {

// The description the failing call left in the thread's error information for `code`, else the
// system's message for `code` (empty when there is none).
std::string message_for(HRESULT code);
// A Windows error for `code`, with message_for's text.
DragError windows_error(HRESULT code);
// An I/O error of the system: "The system cannot find the file specified. (os error 2)".
DragError io_error(DWORD win32_code);

std::wstring to_wide(std::u16string_view text);
std::u16string from_wide(std::wstring_view text);

}  // namespace wf::drag::win
