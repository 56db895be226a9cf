#pragma once
// Starting a thread as a value: the system's refusal (std::system_error from std::thread) becomes
// an error text, so a pool can undo what it started instead of unwinding past joinable threads.

#include <functional>
#include <thread>

#include "common/result.h"

namespace wf {

// Starts one thread running `body`; throws std::system_error when it cannot (tests put a
// failing one in).
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// Starts `body` with `start` (a plain std::thread when empty); fails with
// "failed to start a worker thread: <reason>".
Result<std::thread> start_thread(const ThreadStarter& start, std::function<void()> body);

}  // namespace wf
