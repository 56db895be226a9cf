#pragma once
// The program's diagnostic lines: status lines on standard output, failure lines on standard
// error. Each line is written whole and flushed at once, so lines of threads running side by side
// never interleave and a reader of both streams sees them in the order they were written.

#include <string_view>

namespace wf {

void print_status_line(std::string_view text);
void print_failure_line(std::string_view text);

}  // namespace wf
