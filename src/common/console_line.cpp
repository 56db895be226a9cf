#include "common/console_line.h"

#include <cstdio>
#include <string>

namespace wf {
namespace {

void print_line(std::FILE* stream, std::string_view text) {
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

}  // namespace

void print_status_line(std::string_view text) {
    print_line(stdout, text);
}

void print_failure_line(std::string_view text) {
    // Whatever waits in standard output's buffer came first.
    std::fflush(stdout);
    print_line(stderr, text);
}

}  // namespace wf
