#pragma once
// The connector link's times. The defaults are the production values; tests shorten them.

#include <chrono>

namespace wf {

struct LinkTimings {
    using Duration = std::chrono::milliseconds;
    Duration ping_interval{5000};  // between two "ping" frames
    Duration ping_step{100};       // the ping thread's pause between looks at the stop flag
    Duration consumer_idle{100};   // the consumer's pause when no message waits
    Duration reader_idle{50};      // the reader's longest wait for bytes between looks at the flag
    Duration handshake_timeout{2000};  // the watchdog's wait for the plug-in's handshake
    Duration connect_timeout{5000};    // the one connection attempt of `connect`
    Duration send_timeout{5000};       // a write to a plug-in that has stopped reading
};

}  // namespace wf
