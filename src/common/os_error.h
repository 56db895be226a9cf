#pragma once
// Operating-system failures are reported as the system's description followed by
// " (os error N)", the form the front end and the users see everywhere.

#include <string>
#include <string_view>
#include <system_error>

#include "common/result.h"

namespace wf {

std::string os_error_text(int error_number);
std::string os_error_text(const std::error_code& code);
// The text of the calling thread's current errno.
std::string last_os_error_text();

// The system reads a path only up to its first NUL, so a path holding one would name another
// file: it is refused before any call, as the system refuses a malformed argument.
Status check_system_path(std::string_view path);

}  // namespace wf
