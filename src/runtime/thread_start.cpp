/*
 * Starts a thread through the given starter, or std::thread when that is empty, and returns a
 * thrown std::system_error as an error result.
 */
#include "runtime/thread_start.h"

#include <system_error>

#include "common/os_error.h"

namespace wf {

Result<std::thread> start_thread(const ThreadStarter& start, std::function<void()> body) {
    try {
        if (start) return start(std::move(body));
        return std::thread(std::move(body));
    } catch (const std::system_error& error) {
        return make_error("failed to start a worker thread: " + os_error_text(error.code()));
    }
}

}  // namespace wf
