#include "app/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace wf {

void exit_process_now(int code) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace wf
