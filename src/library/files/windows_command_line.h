#pragma once
// Windows command lines, quoted so that the standard parser (CommandLineToArgvW, the C runtime)
// gives every argument back exactly. Pure text work, so it is tested on every platform.

#include <string>
#include <string_view>
#include <vector>

namespace wf {

// An argument that is empty or holds a space or tab is put in double quotes; quotation marks
// and the backslashes before them are escaped.
std::string quote_windows_argument(std::string_view argument);

// The program (always quoted) followed by each argument, separated by single spaces.
std::string windows_command_line(std::string_view program,
                                 const std::vector<std::string>& arguments);

}  // namespace wf
