#pragma once
// A value reachable only under its own mutex: `with_locked` runs a function on it while the mutex
// is held, for as many steps as the function takes.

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

private:
    mutable std::mutex mutex_;
    T value_;  // guarded by mutex_
};

}  // namespace wf
