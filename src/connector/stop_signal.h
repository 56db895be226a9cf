#pragma once
// One link's stop signal: a flag set once by stop_client, behind its own mutex, with a condition
// variable so that workers' pauses end as soon as the link stops.
//
// Events leave a link only through run_unless_stopped(), which holds the mutex while it runs:
// once request_stop() has returned, no event of that link is in flight and none follows, so a
// late watchdog or reader cannot speak for the next connection. Event sinks therefore must not
// wait for the thread that calls request_stop() (the shell's sinks only queue).

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace wf {

class StopSignal {
public:
    void request_stop() {
        {
            std::scoped_lock lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

    bool is_stopped() const {
        std::scoped_lock lock(mutex_);
        return stopped_;
    }

    // Pauses for `duration`, less when the link stops meanwhile; true when it has stopped.
    bool wait_for(std::chrono::milliseconds duration) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, duration, [this] { return stopped_; });
    }

    // Runs `work` under the lock unless the link has stopped; false when it has (nothing ran).
    template <typename Fn>
    bool run_unless_stopped(Fn&& work) {
        std::scoped_lock lock(mutex_);
        if (stopped_) return false;
        work();
        return true;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopped_ = false;  // guarded by mutex_
};

}  // namespace wf
