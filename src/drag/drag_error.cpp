/*
 * Builds the error values of a drag and turns them into text. Each factory sets only the fields
 * its kind uses, so text() and printed() look at the kind before they touch code_ or message_.
 */
#include "drag/drag_error.h"

#include <cstdio>

namespace wf::drag {

std::string hresult_text(HResult code) {
    char buffer[16];
    // Ten characters and the terminator fit the 16 bytes.
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<uint32_t>(code));
    return buffer;
}

DragError DragError::windows(HResult code, std::string message) {
    DragError error(Kind::Windows);
    error.code_ = code;
    error.message_ = std::move(message);
    return error;
}

DragError DragError::io(std::string text) {
    DragError error(Kind::Io);
    error.message_ = std::move(text);
    return error;
}

DragError DragError::io_from_system(int error_number, std::string_view system_message) {
    return io(std::string(system_message) + " (os error " + std::to_string(error_number) + ")");
}

std::string DragError::text() const {
    switch (kind_) {
        case Kind::Windows: {
            // Appended piece by piece: g++ 12 warns falsely on "(" + text at -O3.
            std::string text = message_;
            // The space is added only after a message: "Access is denied." with 0x80070005 gives
            // "Access is denied. (0x80070005)", an empty message just "(0x80070005)".
            if (!text.empty()) text.append(" ");
            text.append("(").append(hresult_text(code_)).append(")");
            return text;
        }
        case Kind::Io:
            return message_;
        case Kind::UnsupportedWindowHandle:
            return "unsupported window handle";
        case Kind::FailedToStartDrag:
            return "failed to start drag";
    }
    return {};
}

std::string DragError::printed() const {
    // Only the Windows kind carries a code to print.
    if (kind_ != Kind::Windows) return text();
    return "HRESULT " + hresult_text(code_) + ": " + message_;
}

}  // namespace wf::drag
