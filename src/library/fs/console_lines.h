#pragma once
// Status lines on standard output and failure lines on standard error, each written whole so that
// lines of commands running side by side never interleave.

#include <cstdio>
#include <string>
#include <string_view>

namespace wf {

inline void print_line(std::FILE* stream, std::string_view text) {
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

inline void print_status_line(std::string_view text) {
    print_line(stdout, text);
}
inline void print_failure_line(std::string_view text) {
    print_line(stderr, text);
}

}  // namespace wf
