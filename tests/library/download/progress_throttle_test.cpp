/*
 * Feeds chunk lengths and made-up arrival times to a throttle and checks which chunks yield a
 * percentage. The time is passed in rather than read from a clock, so the edges of the interval
 * can be tested to the millisecond.
 */
#include "library/download/progress_throttle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wf {
namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

TEST(ProgressThrottle, ReportsAtMostEveryIntervalCountingFromTheReading) {
    const TimePoint start{};
    ProgressThrottle throttle(1000, start);
    // (chunk length, arrival after start in ms, expected percentage or -1 for none)
    const std::vector<std::tuple<uint64_t, int, double>> chunks{
        {100, 0, -1},   {100, 249, -1},   {100, 250, 30.0}, {100, 400, -1},
        {100, 499, -1}, {100, 500, 60.0}, {200, 900, 80.0}, {200, 1149, -1},
    };
    // Silent chunks still count: at 250 ms three chunks make 300 of 1000, so 30. The report at 900
    // restarts the interval there, which leaves 1149 one millisecond short.
    for (const auto& [length, at, expected] : chunks) {
        const auto percent = throttle.on_chunk(length, start + milliseconds(at));
        if (expected < 0) {
            EXPECT_FALSE(percent.has_value()) << at;
        } else {
            ASSERT_TRUE(percent.has_value()) << at;
            EXPECT_DOUBLE_EQ(*percent, expected) << at;
        }
    }
    EXPECT_EQ(throttle.downloaded(), 1000u);
}

TEST(ProgressThrottle, ADeclaredLengthOfZeroGivesANonFinitePercentage) {
    ProgressThrottle throttle(0, TimePoint{});
    // At 300 ms a report is due, and 5 bytes over a total of 0 has no finite quotient.
    const auto percent = throttle.on_chunk(5, TimePoint{} + milliseconds(300));
    ASSERT_TRUE(percent.has_value());
    EXPECT_FALSE(std::isfinite(*percent));
}

}  // namespace
}  // namespace wf
