/*
 * Runs a body on its own thread and turns an escaping exception into an error from join(). Thread
 * and holder share the failure text through a shared_ptr, so moving the WorkerThread leaves it
 * valid. join() reads it only after the thread has ended, so it needs no lock.
 */
#include "connector/worker_thread.h"

#include <exception>
#include <system_error>

namespace wf {

Result<WorkerThread> WorkerThread::start(std::function<void()> body) {
    WorkerThread worker;
    worker.failure_ = std::make_shared<std::string>();
    try {
        worker.thread_ =
            std::thread([body = std::move(body), failure = worker.failure_]() noexcept {
                try {
                    body();
                } catch (const std::exception& error) {
                    *failure = std::string("the thread failed: ") + error.what();
                } catch (...) {
                    *failure = "the thread failed with an unknown error";
                }
            });
    } catch (const std::system_error& error) {
        return make_error(error.what());
    }
    return worker;
}

WorkerThread::~WorkerThread() {
    if (thread_.joinable()) thread_.join();
}

Status WorkerThread::join() {
    // A second join() ends here.
    if (!thread_.joinable()) return make_error("the thread is not running");
    thread_.join();
    if (!failure_->empty()) return make_error(*failure_);
    return {};
}

}  // namespace wf
