#pragma once
// The values a drag is made of and reported with, and the small decisions taken on them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "drag/hresult.h"

namespace wf::drag {

// The numbers the drag command hands to the drag operation: Move is 16, not 2, and the
// operation only asks whether the value is Copy's.
enum class DragMode : uint32_t { Copy = 1, Move = 16 };

// "copy" or "move"; none (a missing mode) is Copy. Any other text is refused with the reader's
// unknown-variant text.
Result<DragMode> parse_drag_mode(const std::optional<std::string>& text);

// The one effect offered: copy for Copy, move for anything else; never both.
uint32_t allowed_effect(DragMode mode);

enum class DragResult { Dropped, Cancel };

struct CursorPosition {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const CursorPosition&) const = default;
};

// Only a drop the system confirmed counts as one; a cancel or a failed drag loop is a cancel.
DragResult drag_result_from(HResult do_drag_drop_result);

std::string_view drag_result_text(DragResult result);

// The drop source's answers while the drag runs (QueryContinueDrag and GiveFeedback).
// Files: Escape cancels, a held left button goes on, its release drops; no other key counts.
HResult file_query_continue_drag(bool escape_pressed, uint32_t key_state);
// Data items never drop: Escape or a released left button cancels.
HResult data_query_continue_drag(bool escape_pressed, uint32_t key_state);
inline HResult give_feedback(uint32_t /*effect*/) {
    return kDragDropSUseDefaultCursors;
}

// What is dragged: file paths (the only form the page sends) or a data item, whose content is
// not used.
struct DataItem {};
using DragItem = std::variant<std::vector<std::string>, DataItem>;

// The drag image: encoded bytes of an image file, or the path of one.
struct ImageBytes {
    std::vector<uint8_t> bytes;
};
struct ImagePath {
    std::string path;
};
using DragImage = std::variant<ImageBytes, ImagePath>;

}  // namespace wf::drag
