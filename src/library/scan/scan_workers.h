#pragma once
// The threads of one scan. Jobs come in two kinds: urgent ones, taken first and in the order
// given, and jobs placed by their position in the walk, taken earliest position first, so the
// threads work on what the walk will need next rather than on what was found last.
//
// Destruction drops the jobs not yet started and waits for the running ones; a job may queue
// further jobs (they are dropped too once destruction has begun).
//
// Jobs hand their results back themselves (through promises) and must not throw. One that throws
// anyway is reported as a failure line and dropped with what it holds, so a waiter on its promise
// wakes with std::future_error (broken promise) instead of the process ending; the thread goes on
// with the next job.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "common/result.h"
#include "runtime/thread_start.h"

namespace wf {

// The indices of the entries leading to a place in the walk, from the start down.
using WalkPosition = std::vector<uint32_t>;

class ScanWorkers {
public:
    // The thread count used by the scan: the cores, at most eight, so that the listings and
    // files the threads hold open stay few.
    static size_t default_thread_count();

    // Starts the threads; when one cannot start, those already started are stopped and joined
    // before the error returns.
    static Result<std::unique_ptr<ScanWorkers>> start(size_t threads = default_thread_count(),
                                                      const ThreadStarter& start_thread = {});
    ~ScanWorkers();
    ScanWorkers(const ScanWorkers&) = delete;
    ScanWorkers& operator=(const ScanWorkers&) = delete;

    void run_urgent(std::function<void()> job);
    void run_in_walk_order(WalkPosition position, std::function<void()> job);

private:
    struct PlacedJob {
        WalkPosition position;
        std::function<void()> job;
    };
    struct LaterInWalk {
        bool operator()(const PlacedJob& a, const PlacedJob& b) const {
            return a.position > b.position;
        }
    };

    ScanWorkers() = default;
    void work();

    std::mutex mutex_;
    std::condition_variable job_ready_;         // guarded by mutex_
    std::deque<std::function<void()>> urgent_;  // guarded by mutex_
    std::priority_queue<PlacedJob, std::vector<PlacedJob>, LaterInWalk>
        placed_;             // guarded by mutex_
    bool stopping_ = false;  // guarded by mutex_
    std::vector<std::thread> threads_;
};

}  // namespace wf
