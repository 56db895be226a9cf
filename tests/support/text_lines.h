#pragma once
// Splits captured output into its lines; a last line without a newline is not yet a line.

#include <string>
#include <string_view>
#include <vector>

namespace wf::test {

inline std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.emplace_back(text.substr(start, end - start));
    return lines;
}

}  // namespace wf::test
