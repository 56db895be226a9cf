#pragma once
// The bodies of a link's worker threads. `connect` starts them in the order consumer, ping,
// reader, watchdog; stop_client hands their handles to a detached joiner.
//
// Locks: a link's stop signal, `frame_protocol` and `message_queue` (in that order when nested:
// frame_protocol before message_queue; the consumer takes the stop signal before the queue).
// Every event goes out through StopSignal::run_unless_stopped, so a stopped link emits nothing.

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/locked.h"
#include "connector/frame_protocol.h"
#include "connector/link_connection.h"
#include "connector/link_events.h"
#include "connector/link_log.h"
#include "connector/link_timings.h"
#include "connector/stop_signal.h"
#include "connector/worker_thread.h"

namespace wf {

using MessageQueue = Locked<std::deque<std::string>>;

// Nothing drains the queue once its consumer has ended on a failed emit, while the reader goes
// on: past this many texts the oldest make room.
inline constexpr size_t kMaxQueuedMessages = 1024;

// What every worker of one link shares.
struct LinkWorkerEnv {
    std::shared_ptr<LinkEvents> events;
    std::shared_ptr<LinkLog> log;
    LinkTimings timings;
    std::shared_ptr<StopSignal> stop;
};

// Hands the plug-in's messages from the queue to the front end as "message-received".
void run_message_consumer(const LinkWorkerEnv& env, std::shared_ptr<MessageQueue> queue);

// Writes a "ping" frame every ping interval.
void run_ping(const LinkWorkerEnv& env, std::shared_ptr<Locked<FrameProtocol>> protocol,
              std::shared_ptr<LinkConnection> connection);

// Reads frames: the handshake, goodbye, "pong" and "err" words, other texts into the queue.
// Ends when the link stops, a read fails or the plug-in closes the connection.
void run_message_handler(const LinkWorkerEnv& env, std::shared_ptr<LinkConnection> connection,
                         std::shared_ptr<Locked<FrameProtocol>> protocol,
                         std::shared_ptr<std::atomic<bool>> plugin_connected,
                         std::shared_ptr<MessageQueue> queue);

// Reports "host-connected-timeout" when no handshake has come within the handshake time.
void run_connection_timeout(const LinkWorkerEnv& env,
                            std::shared_ptr<std::atomic<bool>> plugin_connected);

// Waits for each worker in order and reports how it ended.
void join_worker_threads(std::vector<WorkerThread> threads, const std::shared_ptr<LinkLog>& log);

}  // namespace wf
