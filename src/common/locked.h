#pragma once
// A value reachable only under its own mutex.

#include <mutex>
#include <utility>

namespace wf {

template <typename T>
class Locked {
public:
    Locked() = default;
    explicit Locked(T value) : value_(std::move(value)) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    template <typename Fn>
    decltype(auto) with_locked(Fn&& fn) {
        std::scoped_lock lock(mutex_);
        return std::forward<Fn>(fn)(value_);
    }

    template <typename Fn>
    decltype(auto) with_locked(Fn&& fn) const {
        std::scoped_lock lock(mutex_);
        return std::forward<Fn>(fn)(value_);
    }

    // For the few callers that must hold the lock across several steps (a connect that holds
    // the client slot for its whole run).
    std::unique_lock<std::mutex> lock() const { return std::unique_lock<std::mutex>(mutex_); }
    T& unguarded_value() { return value_; }

private:
    mutable std::mutex mutex_;
    T value_;  // guarded by mutex_
};

}  // namespace wf
