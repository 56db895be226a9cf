#pragma once
// Operating-system failures are reported as the system's description followed by
// " (os error N)", the form the front end and the users see everywhere.

#include <string>
#include <system_error>

namespace wf {

std::string os_error_text(int error_number);
std::string os_error_text(const std::error_code& code);
// The text of the calling thread's current errno.
std::string last_os_error_text();

}  // namespace wf
