#pragma once
// When a download reports its progress: at a chunk that arrives 250 ms or more (exactly 250 ms
// counts) after the previous report, or after the file was created for the first one. The clock
// is read only when a chunk arrives.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace wf {

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

class ProgressThrottle {
public:
    static constexpr std::chrono::milliseconds kInterval{250};

    ProgressThrottle(uint64_t total, std::chrono::steady_clock::time_point start)
        : total_(total), last_progress_(start) {}

    // Counts a chunk that arrived at `now`; gives the percentage to report when one is due (the
    // next interval then counts from `now`, not from the end of the report). The percentage is
    // infinite or NaN for a declared length of 0.
    std::optional<double> on_chunk(uint64_t length, std::chrono::steady_clock::time_point now);

    uint64_t downloaded() const { return downloaded_; }

private:
    uint64_t total_;
    uint64_t downloaded_ = 0;
    std::chrono::steady_clock::time_point last_progress_;
};

}  // namespace wf
