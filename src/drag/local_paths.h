#pragma once
// Paths of a drag on Linux: made canonical by the file system (links resolved), and offered to
// drop targets as file URIs.

#include <string>
#include <vector>

#include "drag/drag_error.h"

namespace wf::drag {

// The absolute path with links, "." and ".." resolved; a path that does not exist gives the Io
// error of the system ("No such file or directory (os error 2)").
DragOutcome<std::string> canonical_local_path(const std::string& path);

// "file:///lib/Oak%20Tree/oak.png" for an absolute path: every byte but the unreserved
// characters and "/" percent-encoded.
std::string file_uri(const std::string& absolute_path);

}  // namespace wf::drag
