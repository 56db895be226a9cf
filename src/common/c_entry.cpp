/*
 * Turns a caught exception into an error text and prints failure lines for callbacks.
 */
#include "common/c_entry.h"

#include "common/console_line.h"

namespace wf {

std::string internal_error_text(const std::exception_ptr& error) {
    try {
        // Rethrowing gives access to the exception's type; `error` must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return std::string("internal error: ") + thrown.what();
    } catch (...) {
        return "internal error";
    }
}

void report_callback_failure(std::string_view callback, const std::string& text) noexcept {
    try {
        print_failure_line(std::string(callback) + ": " + text);
    } catch (...) {
    }
}

}  // namespace wf
