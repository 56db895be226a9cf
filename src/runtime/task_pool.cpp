#include "runtime/task_pool.h"

#include <algorithm>

namespace wf {

TaskPool::TaskPool(size_t core_workers, size_t max_workers, std::chrono::milliseconds idle_retire,
                   ThreadStarter start_thread)
    : core_workers_(std::max<size_t>(core_workers, 1)),
      max_workers_(std::max(max_workers, core_workers_)),
      idle_retire_(idle_retire),
      start_thread_(std::move(start_thread)) {}

TaskPool::~TaskPool() {
    std::vector<std::thread> workers;
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
        workers.swap(workers_);
    }
    work_ready_.notify_all();
    for (std::thread& worker : workers)
        if (worker.joinable()) worker.join();
}

Status TaskPool::spawn(std::function<void()> task) {
    Status queued;
    {
        std::scoped_lock lock(mutex_);
        queued = enqueue_locked(task);
    }
    if (queued) work_ready_.notify_one();
    return queued;
}

Status TaskPool::enqueue_locked(std::function<void()>& task) {
    queue_.push_back(std::move(task));
    if (idle_workers_ < queue_.size() && live_workers_ < max_workers_) {
        Status started = start_worker_locked(live_workers_ < core_workers_);
        // A running worker takes the task later; with none at all it would wait for ever.
        if (!started && live_workers_ == 0) {
            task = std::move(queue_.back());
            queue_.pop_back();
            return started;
        }
    }
    return {};
}

Status TaskPool::spawn_in_order(std::function<void()> task) {
    std::function<void()> not_run;
    Status queued;
    {
        std::scoped_lock lock(mutex_);
        ordered_.push_back(std::move(task));
        if (ordered_running_) return {};
        ordered_running_ = true;
        // One runner at a time drains the ordered tasks; it counts as a running task meanwhile.
        std::function<void()> runner = [this] { run_ordered_tasks(); };
        queued = enqueue_locked(runner);
        if (!queued) {
            // No runner was waiting, so the ordered list held only this task.
            ordered_running_ = false;
            not_run = std::move(ordered_.back());
            ordered_.pop_back();
        }
    }
    if (queued) work_ready_.notify_one();
    return queued;
}

void TaskPool::run_ordered_tasks() {
    for (;;) {
        std::function<void()> task;
        {
            std::scoped_lock lock(mutex_);
            if (ordered_.empty() || stopping_) {
                ordered_running_ = false;
                return;
            }
            task = std::move(ordered_.front());
            ordered_.pop_front();
        }
        try {
            task();
        } catch (...) {
        }
    }
}

void TaskPool::wait_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

size_t TaskPool::worker_count() const {
    std::scoped_lock lock(mutex_);
    return live_workers_;
}

Status TaskPool::start_worker_locked(bool is_core) {
    // Threads of retired workers are joined here, under the lock, before a new one starts; they
    // have already left worker_loop, so the join returns at once.
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (std::find(retired_.begin(), retired_.end(), it->get_id()) != retired_.end()) {
            it->join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
    retired_.clear();
    // Room first: a started thread must never be dropped while joinable.
    workers_.reserve(workers_.size() + 1);
    workers_.push_back(
        WF_TRY(start_thread(start_thread_, [this, is_core] { worker_loop(is_core); })));
    ++live_workers_;
    return {};
}

void TaskPool::worker_loop(bool is_core) {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_workers_;
        const auto has_work = [this] { return stopping_ || !queue_.empty(); };
        bool woke = true;
        if (is_core) {
            work_ready_.wait(lock, has_work);
        } else {
            woke = work_ready_.wait_for(lock, idle_retire_, has_work);
        }
        --idle_workers_;
        if (stopping_ || !woke) break;

        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        try {
            task();
        } catch (...) {
        }
        task = nullptr;
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
    --live_workers_;
    if (!stopping_) retired_.push_back(std::this_thread::get_id());
}

}  // namespace wf
