#pragma once
// One connection to a connector plug-in on the loopback host, held in the `client` part of
// ConnectionState while it runs. start_socket_client makes the one connection attempt and starts
// the four workers; stop_client stops them (flag, socket shutdown, detached joiner).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "connector/connection_state.h"
#include "connector/link_connection.h"
#include "connector/link_events.h"
#include "connector/link_log.h"
#include "connector/link_timings.h"
#include "connector/stop_signal.h"
#include "connector/worker_thread.h"

namespace wf {

class SocketClient {
public:
    explicit SocketClient(uint16_t port, LinkTimings timings = {},
                          std::shared_ptr<LinkLog> log = standard_link_log());
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;
    // A client dropped while running (the application closing) is stopped first.
    ~SocketClient();

    const std::string host = "localhost";
    const uint16_t port;
    // The connected stream, shared with the reader and the ping thread; none after stop_client.
    std::shared_ptr<LinkConnection> socket;
    // One attempt: also the number printed when it fails.
    const uint32_t max_retries = 1;
    const std::chrono::milliseconds retry_delay{1000};
    const std::shared_ptr<StopSignal> stop_signal = std::make_shared<StopSignal>();
    // Consumer, ping, reader, watchdog, in start order; emptied by stop_client.
    std::vector<WorkerThread> threads;

    const LinkTimings timings;
    const std::shared_ptr<LinkLog> log;
};

// Connects to `port` on the loopback host (one attempt, bounded by the connect time-out) and
// starts the workers. Fails with "Failed to start socket client: " and the reason.
Result<std::shared_ptr<SocketClient>> start_socket_client(
    uint16_t port, const ConnectionState& state, std::shared_ptr<LinkEvents> events,
    LinkTimings timings = {}, std::shared_ptr<LinkLog> log = standard_link_log());

// Sets the stop flag, shuts the socket down and drops it, and hands the workers to a detached
// joiner. Returns at once; after it the link emits no event.
void stop_client(SocketClient& client);

// Frames `text` and writes the whole frame, or fails with the reason (a text too long for one
// frame, a failed or timed-out write).
Status send_text(SocketClient& client, Locked<FrameProtocol>& protocol, std::string_view text);

}  // namespace wf
