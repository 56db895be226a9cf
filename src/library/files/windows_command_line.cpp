#include "library/files/windows_command_line.h"

namespace wf {

std::string quote_windows_argument(std::string_view argument) {
    const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
    std::string quoted;
    if (quote) quoted += '"';
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else {
            // Backslashes only escape when a quotation mark follows: double them, then escape it.
            if (c == '"') quoted.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        quoted += c;
    }
    if (quote) {
        // Trailing backslashes would otherwise escape the closing quotation mark.
        quoted.append(backslashes, '\\');
        quoted += '"';
    }
    return quoted;
}

std::string windows_command_line(std::string_view program,
                                 const std::vector<std::string>& arguments) {
    std::string line;
    line += '"';
    line += program;
    line += '"';
    for (const std::string& argument : arguments) {
        line += ' ';
        line += quote_windows_argument(argument);
    }
    return line;
}

}  // namespace wf
