#pragma once
// How the drag-out writes paths in its diagnostic lines: quoted, with backslashes, double quotes
// and control characters escaped, so that a path with odd characters still reads as one value.

#include <string>
#include <string_view>
#include <vector>

namespace wf::drag {

// "C:\\Lib\\oak.png" for C:\Lib\oak.png.
std::string quoted_path(std::string_view path);
// ["a", "b"]
std::string quoted_path_list(const std::vector<std::string>& paths);

}  // namespace wf::drag
