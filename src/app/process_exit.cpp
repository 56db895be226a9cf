#include "app/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace wf {

void exit_process_now(int code) {
    std::cout.flush();
    std::cerr.flush();
    // Only the two output streams: flushing every stream would wait for the lock of one that
    // another thread is blocked reading.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace wf
