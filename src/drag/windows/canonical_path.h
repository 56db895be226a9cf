#pragma once
// Making a path canonical for the shell and the imaging component: the file system's final path
// (links resolved), without the verbatim prefix where the plain form carries it.

#include <string>

#include "drag/drag_error.h"

namespace wf::drag::win {

// `path` is UTF-8 text; the answer is UTF-16. A path that cannot be opened gives the Io error of
// the system.
DragOutcome<std::u16string> canonicalize_path(const std::string& path);

}  // namespace wf::drag::win
