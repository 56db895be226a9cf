/*
 * Builds the JSON report of a drag's end; keys are inserted in the order the page's message is to
 * have.
 */
#include "drag/drag_message.h"

namespace wf::drag {

OrderedJson drag_result_message(DragResult result, CursorPosition position) {
    OrderedJson cursor = OrderedJson::object();
    cursor["x"] = position.x;
    cursor["y"] = position.y;
    OrderedJson message = OrderedJson::object();
    message["result"] = std::string(drag_result_text(result));
    message["cursorPos"] = std::move(cursor);
    return message;
}

}  // namespace wf::drag
