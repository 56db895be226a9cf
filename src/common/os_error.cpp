/*
 * Builds the text for operating-system failures: errno values, system error codes and refused
 * paths all go through os_error_text(int), which appends the number to the system's description.
 */
#include "common/os_error.h"

#include <cerrno>
#include <cstring>

namespace wf {

std::string os_error_text(int error_number) {
    char buffer[256];
    // The GNU strerror_r may return a static string instead of filling the buffer.
#if defined(_GNU_SOURCE) && !defined(_WIN32)
    const char* description = strerror_r(error_number, buffer, sizeof buffer);
#else
    const char* description = buffer;
    if (strerror_s(buffer, sizeof buffer, error_number) != 0) description = "Unknown error";
#endif
    return std::string(description) + " (os error " + std::to_string(error_number) + ")";
}

std::string os_error_text(const std::error_code& code) {
    // Only in these two categories is the value a system error number; any other category supplies
    // its own message, with no number added.
    if (code.category() == std::system_category() || code.category() == std::generic_category())
        return os_error_text(code.value());
    return code.message();
}

std::string last_os_error_text() {
    // Later library calls may overwrite errno, so call this straight after the one that failed.
    return os_error_text(errno);
}

Status check_system_path(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return make_error(os_error_text(EINVAL));
    return {};
}

}  // namespace wf
