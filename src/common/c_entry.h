#pragma once
// The one way into this program from a C library's callback (GLib sources, GTK and WebKit
// signals): an exception must never unwind through C frames, where it ends the process or
// corrupts the library's state. enter_from_c runs the callback's body; an exception is caught
// there, reported as one failure line naming the callback, and handed to `on_failure` (which
// answers a call of the page that is still waiting, if any) before the callback returns its
// fallback value.

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace wf {

// "internal error: <what>", the text a call that failed this way is answered with.
std::string internal_error_text(const std::exception_ptr& error);
void report_callback_failure(std::string_view callback, const std::string& text) noexcept;

struct IgnoreFailure {
    void operator()(const std::string&) const noexcept {}
};

template <typename Body, typename OnFailure = IgnoreFailure>
void enter_from_c(std::string_view callback, Body&& body,
                  OnFailure&& on_failure = IgnoreFailure{}) noexcept {
    try {
        std::forward<Body>(body)();
        return;
    } catch (...) {
        try {
            const std::string text = internal_error_text(std::current_exception());
            report_callback_failure(callback, text);
            on_failure(text);
        } catch (...) {
            // Out of memory while reporting: nothing more can be said.
        }
    }
}

// The same for a callback that returns a value to the C library; `fallback` after a failure.
template <typename Value, typename Body, typename OnFailure = IgnoreFailure>
Value enter_from_c_returning(std::string_view callback, Value fallback, Body&& body,
                             OnFailure&& on_failure = IgnoreFailure{}) noexcept {
    Value value = fallback;
    enter_from_c(
        callback, [&] { value = std::forward<Body>(body)(); }, std::forward<OnFailure>(on_failure));
    return value;
}

}  // namespace wf
