#pragma once
// Link timings for tests: the workers look at their stop flag every 10 ms, so a stopped link
// joins at once, and neither a ping nor the handshake watchdog fires unless a test shortens it.

#include <chrono>

#include "connector/link_timings.h"

namespace wf::test {

inline LinkTimings fast_link_timings() {
    using namespace std::chrono_literals;
    LinkTimings timings;
    timings.ping_interval = 600s;
    timings.ping_step = 10ms;
    timings.consumer_idle = 10ms;
    timings.reader_idle = 10ms;
    timings.handshake_timeout = 600s;
    timings.connect_timeout = 5s;
    timings.send_timeout = 5s;
    return timings;
}

}  // namespace wf::test
