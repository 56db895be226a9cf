#pragma once
// start_drag on Windows: OLE drag and drop of files from a window, with the shell's data object,
// the drop source and the drag-image helper. Runs on the main thread: DoDragDrop's modal loop
// keeps the thread until the drop or the cancel.

#include <windows.h>

#include "drag/drag_error.h"
#include "drag/drag_flow.h"
#include "drag/drag_types.h"

namespace wf::drag::win {

// The window the drag starts from, as its raw handle: only a Win32 handle will do.
struct RawWindowHandle {
    WindowHandleKind kind = WindowHandleKind::None;
    HWND hwnd = nullptr;
};

DragOutcome<void> start_drag(RawWindowHandle window, DragItem item, DragImage image, OnDrop on_drop,
                             DragMode mode);

}  // namespace wf::drag::win
