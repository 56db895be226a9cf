/*
 * Runs the loops of a link's threads. The reader cuts socket bytes into frames and sorts their
 * texts: control words become log lines or events, other texts go into the queue, which the
 * consumer empties towards the front end. The ping loop only writes. The watchdog runs once and
 * looks at the connected flag that the reader sets. All of them share one stop signal, which has
 * to be set before the threads are joined.
 */
#include "connector/link_workers.h"

#include <array>
#include <optional>

#include "connector/frame_codec.h"
#include "connector/handshake_words.h"
#include "connector/receive_buffer.h"

namespace wf {
namespace {

// Bytes taken per read, not a frame limit: the largest frame, 65,546 bytes, comes in over at least
// 17 reads and is pieced together in the receive buffer.
constexpr size_t kReadBlock = 4096;
constexpr std::string_view kNoPayload = "{}";

enum class Emitted { Sent, LinkStopped, Failed };

// Sends one event unless the link has stopped; a failure is written to standard error as
// `failure_text` and the reason.
Emitted emit_for_link(const LinkWorkerEnv& env, PageEvent event, const std::string& text,
                      std::string_view failure_text) {
    Status status;
    // The lambda fills in the status only while the link runs, so a stopped link returns before
    // the status is looked at. The failure line is written after the stop signal has been let go.
    if (!env.stop->run_unless_stopped([&] { status = env.events->emit(event, text); }))
        return Emitted::LinkStopped;
    if (status.ok()) return Emitted::Sent;
    env.log->error_line(std::string(failure_text) + ": " + status.error_text());
    return Emitted::Failed;
}

enum class Handled { Continue, EndThread };

// One parsed text, as the table of recognised words says.
Handled handle_text(const LinkWorkerEnv& env, const std::string& text,
                    std::atomic<bool>& plugin_connected, MessageQueue& queue) {
    LinkLog& log = *env.log;
    if (text == kErrorWord) {
        log.line("Error sending message");
    } else if (text == kPongWord) {
        log.line("Pong message");
    } else if (text == kHandshakeWord) {
        log.line("Plugin Connected");
        // Set before the event goes out, so that a watchdog waking during the emit already sees
        // the handshake.
        plugin_connected.store(true);
        if (emit_for_link(env, "host-connected", std::string(kNoPayload),
                          "Failed to emit host-connected event") == Emitted::Failed)
            return Handled::EndThread;
    } else if (text == kGoodbyeWord) {
        log.line("Plugin Disconnected");
        if (emit_for_link(env, "host-disconnected", std::string(kNoPayload),
                          "Failed to emit host-disconnected event") == Emitted::Failed)
            return Handled::EndThread;
    } else {
        log.line("Received message: " + text);
        queue.with_locked([&](std::deque<std::string>& texts) {
            // Room is made before the push: with 1,024 texts waiting, the oldest goes and the
            // count is 1,024 again afterwards.
            if (texts.size() >= kMaxQueuedMessages) texts.pop_front();
            texts.push_back(text);
        });
    }
    return Handled::Continue;
}

}  // namespace

void run_message_consumer(const LinkWorkerEnv& env, std::shared_ptr<MessageQueue> queue) {
    for (;;) {
        std::optional<std::string> text;
        Status emitted;
        // Taking a text and sending it happen under the stop signal together, so a text taken
        // by a stopping link is never lost: it stays queued for the next link's consumer.
        const bool running = env.stop->run_unless_stopped([&] {
            // The queue lock covers only the removal and is free again before the emit, so the
            // reader can add texts while the front end is being called.
            text = queue->with_locked(
                [](std::deque<std::string>& texts) -> std::optional<std::string> {
                    if (texts.empty()) return std::nullopt;
                    std::string front = std::move(texts.front());
                    texts.pop_front();
                    return front;
                });
            if (text) emitted = env.events->emit("message-received", *text);
        });
        if (!running) {
            env.log->line("Message consumer thread stopping as stop flag is set.");
            env.log->line("Message consumer thread exiting.");
            return;
        }
        // The pause comes only with an empty queue; a backlog is sent without waits. A stop during
        // the pause is noticed by the next run_unless_stopped.
        if (!text) {
            env.stop->wait_for(env.timings.consumer_idle);
            continue;
        }
        if (!emitted.ok()) {
            env.log->error_line("Failed to emit message: " + emitted.error_text());
            return;
        }
    }
}

void run_ping(const LinkWorkerEnv& env, std::shared_ptr<Locked<FrameProtocol>> protocol,
              std::shared_ptr<LinkConnection> connection) {
    LinkTimings::Duration elapsed{0};
    for (;;) {
        if (env.stop->is_stopped()) {
            env.log->line("Ping thread stopping as stop flag is set.");
            env.log->line("Ping thread exiting.");
            return;
        }
        // With the defaults, 50 pauses of 100 ms add up to 5,000 ms, so the first ping goes out
        // about five seconds after the start, not at once.
        if (elapsed >= env.timings.ping_interval) {
            elapsed = LinkTimings::Duration{0};
            Result<std::string> frame = protocol->with_locked(
                [](const FrameProtocol& layout) { return encode_frame(layout, kPingWord); });
            // Written outside the frame lock: a peer that stops reading must not hold up the
            // reader's parsing, only other writes.
            if (!frame.ok() || !connection->write_frame(*frame).ok())
                env.log->line("Failed to send ping message.");
            // A failed ping is only logged. The elapsed time is already reset, so the next attempt
            // comes a full interval later; reporting a lost connection is left to the reader.
            continue;
        }
        // Elapsed time is the sum of the pauses asked for, not a clock reading.
        env.stop->wait_for(env.timings.ping_step);
        elapsed += env.timings.ping_step;
    }
}

void run_message_handler(const LinkWorkerEnv& env, std::shared_ptr<LinkConnection> connection,
                         std::shared_ptr<Locked<FrameProtocol>> protocol,
                         std::shared_ptr<std::atomic<bool>> plugin_connected,
                         std::shared_ptr<MessageQueue> queue) {
    LinkLog& log = *env.log;
    log.line("Message handler thread started.");
    ReceiveBuffer buffer;
    std::array<char, kReadBlock> block;
    const auto stopping = [&] { log.line("Message handler thread stopping as stop flag is set."); };
    for (;;) {
        if (env.stop->is_stopped()) {
            stopping();
            break;
        }
        const ReadOutcome read = connection->read_some(block);
        if (read.kind == ReadOutcome::Kind::WouldBlock) {
            // Waiting follows only a read that found nothing, so bytes already there are handled
            // without delay. The result of the wait is not needed: the loop checks the flag and
            // reads again either way.
            connection->wait_readable(env.timings.reader_idle);
            continue;
        }
        if (read.kind == ReadOutcome::Kind::Failed || read.kind == ReadOutcome::Kind::Closed) {
            // stop_client shuts the socket down after setting the flag: that end is ours, not
            // the plug-in's, and is not reported.
            if (env.stop->is_stopped()) {
                stopping();
                break;
            }
            if (read.kind == ReadOutcome::Kind::Failed)
                log.error_line("Failed to read from socket: " + read.failure.text + " (" +
                               read.failure.kind + ")");
            else
                log.line("Connection closed");
            if (emit_for_link(env, "host-disconnected", std::string(kNoPayload),
                              "Failed to emit host-disconnected event") == Emitted::Failed)
                return;
            break;
        }
        buffer.append(std::string_view(block.data(), read.size));
        // The layout lock is held for the whole batch, emits and queue pushes included, so a ping
        // due meanwhile waits to be encoded until the batch is done.
        const Handled outcome = protocol->with_locked([&](const FrameProtocol& layout) {
            for (const Result<std::string>& frame : buffer.take_frames(layout)) {
                if (!frame.ok()) {
                    // The bad frame alone is dropped; the frames around it are still handled.
                    log.line("Error processing message: " + frame.error_text());
                    continue;
                }
                if (handle_text(env, *frame, *plugin_connected, *queue) == Handled::EndThread)
                    return Handled::EndThread;
            }
            return Handled::Continue;
        });
        if (outcome == Handled::EndThread) return;
    }
    log.line("Message handler thread exiting.");
}

void run_connection_timeout(const LinkWorkerEnv& env,
                            std::shared_ptr<std::atomic<bool>> plugin_connected) {
    if (env.stop->wait_for(env.timings.handshake_timeout)) return;
    if (plugin_connected->load()) return;
    Status emitted;
    // The log line and the event share one stop check, so a link stopped after the wait produces
    // neither.
    const bool running = env.stop->run_unless_stopped([&] {
        env.log->line("Plugin Connection Timeout");
        emitted = env.events->emit("host-connected-timeout", std::string(kNoPayload));
    });
    if (running && !emitted.ok())
        env.log->error_line("Failed to emit host-connected-timeout event: " + emitted.error_text());
}

// Joins one after the other, so a slow worker delays the lines for those behind it. The stop must
// be requested beforehand: the ping loop has no other way to end.
void join_worker_threads(std::vector<WorkerThread> threads, const std::shared_ptr<LinkLog>& log) {
    for (WorkerThread& thread : threads) {
        const Status ended = thread.join();
        if (ended.ok())
            log->line("Thread joined successfully.");
        else
            log->line("Failed to join thread: " + ended.error_text());
    }
}

}  // namespace wf
