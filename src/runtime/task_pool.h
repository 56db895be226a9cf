#pragma once
// Worker threads for the asynchronous commands. The pool grows when every worker is busy, so a
// few long downloads never hold back a short task such as `encrypt`; idle workers beyond the
// core count retire after a while.
//
// Contract: spawn() may be called from any thread. Tasks must not throw (the bridge wraps every
// command in a noexcept boundary); a task that throws anyway is swallowed so it cannot end the
// process. wait_idle() blocks until no task is queued or running, ordered ones included.
// When no worker can be started and none is running, spawn() gives the task back (destroys it
// unrun) and fails with the reason, so the caller can answer for it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common/result.h"
#include "runtime/thread_start.h"

namespace wf {

class TaskPool {
public:
    using ThreadStarter = wf::ThreadStarter;

    explicit TaskPool(size_t core_workers = 4, size_t max_workers = 256,
                      std::chrono::milliseconds idle_retire = std::chrono::seconds(10),
                      ThreadStarter start_thread = {});
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    Status spawn(std::function<void()> task);
    // Tasks given here run one after another, in the order given (each after the previous one
    // has ended), on the pool's workers.
    Status spawn_in_order(std::function<void()> task);
    void wait_idle();

    size_t worker_count() const;

private:
    void worker_loop(bool is_core);
    void run_ordered_tasks();
    Status start_worker_locked(bool is_core);
    // On failure `task` holds the task again, to be destroyed once the lock is released.
    Status enqueue_locked(std::function<void()>& task);

    const size_t core_workers_;
    const size_t max_workers_;
    const std::chrono::milliseconds idle_retire_;
    const ThreadStarter start_thread_;

    mutable std::mutex mutex_;
    std::condition_variable work_ready_;         // guarded by mutex_
    std::condition_variable idle_;               // guarded by mutex_
    std::deque<std::function<void()>> queue_;    // guarded by mutex_
    std::vector<std::thread> workers_;           // guarded by mutex_
    std::vector<std::thread::id> retired_;       // guarded by mutex_
    size_t live_workers_ = 0;                    // guarded by mutex_
    size_t idle_workers_ = 0;                    // guarded by mutex_
    size_t running_ = 0;                         // guarded by mutex_
    bool stopping_ = false;                      // guarded by mutex_
    std::deque<std::function<void()>> ordered_;  // guarded by mutex_
    bool ordered_running_ = false;               // guarded by mutex_
};

}  // namespace wf
