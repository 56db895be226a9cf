/*
 * Translates the page's mode text into a drag mode and then an OLE effect, and the drag loop's
 * code into a result and its text. The functions keep no state.
 */
#include "drag/drag_types.h"

namespace wf::drag {

Result<DragMode> parse_drag_mode(const std::optional<std::string>& text) {
    // The match is exact: "Copy" and an empty text are refused.
    if (!text || *text == "copy") return DragMode::Copy;
    if (*text == "move") return DragMode::Move;
    return make_error("unknown variant `" + *text + "`, expected `copy` or `move`");
}

uint32_t allowed_effect(DragMode mode) {
    return mode == DragMode::Copy ? kDropEffectCopy : kDropEffectMove;
}

DragResult drag_result_from(HResult do_drag_drop_result) {
    return do_drag_drop_result == kDragDropSDrop ? DragResult::Dropped : DragResult::Cancel;
}

std::string_view drag_result_text(DragResult result) {
    return result == DragResult::Dropped ? "Dropped" : "Cancel";
}

HResult file_query_continue_drag(bool escape_pressed, uint32_t key_state) {
    // Tested before the button, so Escape wins even when both change at once.
    if (escape_pressed) return kDragDropSCancel;
    if (key_state & kMkLButton) return kSOk;
    return kDragDropSDrop;
}

HResult data_query_continue_drag(bool escape_pressed, uint32_t key_state) {
    if (escape_pressed || !(key_state & kMkLButton)) return kDragDropSCancel;
    return kSOk;
}

}  // namespace wf::drag
