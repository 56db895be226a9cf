#pragma once
// OLE for the drag: initialised once for the whole process, on the thread of the first drag (the
// main thread), and never uninitialised. A failure is kept and given to every later caller.

#include "drag/drag_error.h"

namespace wf::drag::win {

DragOutcome<void> init_ole();

}  // namespace wf::drag::win
