#pragma once
// What the drag plug-in asks of a platform: one drag of files out of a window, from the main
// thread. The Windows back end answers before it returns (its drag loop is modal); the GTK back
// end answers from the main loop once the drag has ended.

#include <functional>
#include <string>

#include "drag/drag_error.h"
#include "drag/drag_types.h"

namespace wf::drag {

struct DragRequest {
    std::string window_label;
    DragItem item;
    DragImage image;
    DragMode mode = DragMode::Copy;
};

struct DragEnd {
    DragResult result = DragResult::Cancel;
    CursorPosition position;
};

using DragDone = std::function<void(DragOutcome<DragEnd>)>;

class DragBackend {
public:
    virtual ~DragBackend() = default;
    // Called on the main thread; calls `done` exactly once, on the main thread.
    virtual void start_drag(DragRequest request, DragDone done) = 0;
};

}  // namespace wf::drag
