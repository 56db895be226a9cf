/*
 * Opens a connector link and takes it down. start_socket_client connects first, since the workers
 * need the socket, then starts them on shared pointers to the link's parts, not on the client
 * itself. stop_client sets the stop flag, shuts the socket down and leaves the joining to a
 * detached thread; the destructor and a failed worker start go through it too. send_text writes on
 * the caller's thread.
 */
#include "connector/socket_client.h"

#include <atomic>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>

#include "connector/frame_codec.h"
#include "connector/link_workers.h"

namespace wf {

SocketClient::SocketClient(uint16_t port_number, LinkTimings link_timings,
                           std::shared_ptr<LinkLog> link_log)
    : port(port_number), timings(link_timings), log(std::move(link_log)) {}

SocketClient::~SocketClient() {
    // After stop_client both are empty, so a client already stopped is not stopped again here.
    if (socket || !threads.empty()) stop_client(*this);
}

Result<std::shared_ptr<SocketClient>> start_socket_client(uint16_t port,
                                                          const ConnectionState& state,
                                                          std::shared_ptr<LinkEvents> events,
                                                          LinkTimings timings,
                                                          std::shared_ptr<LinkLog> log) {
    auto client = std::make_shared<SocketClient>(port, timings, log);
    Result<TcpSocket> stream = TcpSocket::connect(client->host, port, timings.connect_timeout);
    if (!stream) {
        log->line("Failed to connect after " + std::to_string(client->max_retries) + " retries.");
        return make_error("Failed to start socket client: " + stream.error_text());
    }
    log->line("Connected to server.");
    client->socket =
        std::make_shared<LinkConnection>(std::move(stream).value(), timings.send_timeout);

    // Copied into each body, so what the workers use outlives the client, which may be gone while
    // the detached joiner still waits for them.
    const LinkWorkerEnv env{std::move(events), log, timings, client->stop_signal};
    auto plugin_connected = std::make_shared<std::atomic<bool>>(false);
    const std::function<void()> bodies[] = {
        [env, queue = state.message_queue] { run_message_consumer(env, queue); },
        [env, protocol = state.frame_protocol, connection = client->socket] {
            run_ping(env, protocol, connection);
        },
        [env, connection = client->socket, protocol = state.frame_protocol, plugin_connected,
         queue = state.message_queue] {
            run_message_handler(env, connection, protocol, plugin_connected, queue);
        },
        [env, plugin_connected] { run_connection_timeout(env, plugin_connected); },
    };
    for (const auto& body : bodies) {
        Result<WorkerThread> worker =
            with_prefix(WorkerThread::start(body), "Failed to start socket client: ");
        if (!worker) {
            // Should the third worker fail to start, the two already in the client's list are
            // stopped and joined this way.
            stop_client(*client);
            return worker.error();
        }
        client->threads.push_back(std::move(worker).value());
    }
    return client;
}

void stop_client(SocketClient& client) {
    client.stop_signal->request_stop();
    if (client.socket) {
        const Status shut = client.socket->shutdown();
        if (shut.ok()) {
            client.log->line("Socket shutdown successfully on attempt 1.");
        } else {
            client.log->line("Failed to shutdown socket on attempt 1: " + shut.error_text());
            client.log->line("Max shutdown attempts reached. Giving up.");
        }
        // Gives up only the client's hold; the reader and the ping thread keep the socket until
        // they end. From here on send_text refuses.
        client.socket.reset();
    }
    if (client.threads.empty()) return;
    // Shared, not moved into the lambda: if std::thread throws, the lambda is destroyed, but the
    // handles are still here for the catch block to join.
    auto threads = std::make_shared<std::vector<WorkerThread>>(std::move(client.threads));
    client.threads.clear();
    try {
        std::thread([threads, log = client.log] {
            join_worker_threads(std::move(*threads), log);
        }).detach();
    } catch (const std::system_error&) {
        // No thread for the joiner: join here. The workers see the flag within one pause.
        join_worker_threads(std::move(*threads), client.log);
    }
}

Status send_text(SocketClient& client, Locked<FrameProtocol>& protocol, std::string_view text) {
    if (!client.socket) return make_error("Socket client is not connected.");
    // An encode error, as for a text of 65,536 bytes, returns before anything is written. The
    // layout lock is released before the write, so a slow peer does not hold up the reader's
    // parsing.
    std::string frame = WF_TRY(protocol.with_locked(
        [&](const FrameProtocol& layout) { return encode_frame(layout, text); }));
    return client.socket->write_frame(frame);
}

}  // namespace wf
