/*
 * Turns a running byte count into occasional percentages; bytes count even when no report is due,
 * so 50 of 200 gives 25.
 */
#include "library/download/progress_throttle.h"

namespace wf {

std::optional<double> ProgressThrottle::on_chunk(uint64_t length,
                                                 std::chrono::steady_clock::time_point now) {
    downloaded_ += length;
    if (now - last_progress_ < kInterval) return std::nullopt;
    last_progress_ = now;
    return static_cast<double>(downloaded_) / static_cast<double>(total_) * 100.0;
}

}  // namespace wf
