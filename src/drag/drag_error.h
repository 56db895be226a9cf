#pragma once
// Why a drag was not done. text() is what the drag command answers the page with; printed() is
// how the drag-out writes an error in its diagnostic lines.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "drag/hresult.h"

namespace wf::drag {

class DragError {
public:
    enum class Kind { Windows, Io, UnsupportedWindowHandle, FailedToStartDrag };

    // A failed Windows call: its HRESULT and the description the call left (may be empty).
    static DragError windows(HResult code, std::string message);
    // An I/O failure whose whole text is given ("Access is denied. (os error 5)").
    static DragError io(std::string text);
    // An I/O failure of the system: its message and error number.
    static DragError io_from_system(int error_number, std::string_view system_message);
    static DragError unsupported_window_handle() {
        return DragError(Kind::UnsupportedWindowHandle);
    }
    static DragError failed_to_start_drag() { return DragError(Kind::FailedToStartDrag); }

    Kind kind() const { return kind_; }
    HResult code() const { return code_; }
    const std::string& message() const { return message_; }

    std::string text() const;
    std::string printed() const;
    Error to_error() const { return make_error(text()); }

private:
    explicit DragError(Kind kind) : kind_(kind) {}

    Kind kind_;
    HResult code_ = 0;
    std::string message_;
};

// "0x80004005": the form every HRESULT is written in.
std::string hresult_text(HResult code);

// A value or the DragError that kept it from being made.
template <typename T>
using DragOutcome = Result<T, DragError>;

}  // namespace wf::drag
