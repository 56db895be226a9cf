#include "library/scan/scan_workers.h"

#include <algorithm>

namespace wf {

size_t ScanWorkers::default_thread_count() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
}

ScanWorkers::ScanWorkers(size_t threads) {
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ScanWorkers::~ScanWorkers() {
    {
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
        placed_.push(PlacedJob{std::move(position), std::move(job)});
    }
    job_ready_.notify_one();
}

void ScanWorkers::work() {
    for (;;) {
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
        job();
    }
}

}  // namespace wf
