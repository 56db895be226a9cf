/*
 * A fixed set of threads drains two queues under one mutex: work() takes the front of urgent_
 * first, then the earliest of placed_, and runs the job with the mutex released. Once stopping_ is
 * set, each thread ends at its next look at the queues, whatever they still hold.
 */
#include "library/scan/scan_workers.h"

#include <algorithm>

#include "common/c_entry.h"

namespace wf {

size_t ScanWorkers::default_thread_count() {
    // hardware_concurrency() may return 0 when the count is unknown; that becomes one thread.
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
}

Result<std::unique_ptr<ScanWorkers>> ScanWorkers::start(size_t threads,
                                                        const ThreadStarter& start_thread) {
    std::unique_ptr<ScanWorkers> workers(new ScanWorkers());
    // Room first: a started thread must never be dropped while joinable.
    workers->threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) {
        ScanWorkers* pool = workers.get();
        // On failure the destructor stops and joins the threads started so far.
        workers->threads_.push_back(
            WF_TRY(wf::start_thread(start_thread, [pool] { pool->work(); })));
    }
    return workers;
}

ScanWorkers::~ScanWorkers() {
    {
        // Set under the mutex, or a worker between testing the condition and falling asleep could
        // miss the wake and the join would never end.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    job_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void ScanWorkers::run_urgent(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        urgent_.push_back(std::move(job));
    }
    job_ready_.notify_one();
}

void ScanWorkers::run_in_walk_order(WalkPosition position, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        // Positions compare element by element, a prefix first: {1} comes before {1, 0}, which
        // comes before {2}.
        placed_.push(PlacedJob{std::move(position), std::move(job)});
    }
    job_ready_.notify_one();
}

void ScanWorkers::work() {
    for (;;) {
        // Declared inside the loop so that a finished job and what it captured are freed before
        // the next wait, outside the lock.
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            job_ready_.wait(lock,
                            [this] { return stopping_ || !urgent_.empty() || !placed_.empty(); });
            if (stopping_) return;
            if (!urgent_.empty()) {
                job = std::move(urgent_.front());
                urgent_.pop_front();
            } else {
                // The queue only hands out const tops; the job is moved out before the pop.
                job = std::move(const_cast<PlacedJob&>(placed_.top()).job);
                placed_.pop();
            }
        }
        try {
            job();
        } catch (...) {
            report_callback_failure("scan worker", internal_error_text(std::current_exception()));
        }
    }
}

}  // namespace wf
