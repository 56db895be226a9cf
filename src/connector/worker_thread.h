#pragma once
// A thread whose holder can wait for it and learn whether it ended normally or by a failure (an
// exception escaping its body, which is caught at the thread's edge rather than ending the
// process).

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/result.h"

namespace wf {

class WorkerThread {
public:
    // Fails with the system's text when no thread can be started.
    static Result<WorkerThread> start(std::function<void()> body);

    WorkerThread(WorkerThread&&) noexcept = default;
    WorkerThread& operator=(WorkerThread&&) noexcept = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    // Waits for a thread that nobody joined, rather than ending the process.
    ~WorkerThread();

    // Waits for the end; an error describes the failure that ended the thread.
    Status join();

private:
    WorkerThread() = default;

    std::thread thread_;
    std::shared_ptr<std::string> failure_;  // written by the thread, read after join
};

}  // namespace wf
