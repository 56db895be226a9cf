#pragma once

#include "drag/drag_types.h"
#include "json/json.h"

namespace wf::drag {

// The one channel message of a drag: {"result":"Dropped","cursorPos":{"x":812,"y":430}},
// keys in this order.
OrderedJson drag_result_message(DragResult result, CursorPosition position);

}  // namespace wf::drag
