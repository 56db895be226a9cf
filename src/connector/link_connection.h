#pragma once
// The connected socket of one link, shared by its reader, its ping thread, `send_message` and
// stop_client. Whole frames are written under one write lock, so a ping and a message never
// interleave their bytes; a write that the peer does not take in time fails instead of hanging.
// The socket is closed when the last holder lets go, so no thread ever uses a reused handle.

#include <chrono>
#include <mutex>
#include <span>
#include <string_view>

#include "connector/tcp_socket.h"

namespace wf {

class LinkConnection {
public:
    LinkConnection(TcpSocket socket, std::chrono::milliseconds send_timeout)
        : socket_(std::move(socket)), send_timeout_(send_timeout) {}
    LinkConnection(const LinkConnection&) = delete;
    LinkConnection& operator=(const LinkConnection&) = delete;

    ReadOutcome read_some(std::span<char> into) { return socket_.read_some(into); }
    bool wait_readable(std::chrono::milliseconds timeout) { return socket_.wait_readable(timeout); }

    Status write_frame(std::string_view frame) {
        std::scoped_lock lock(write_mutex_);
        return socket_.write_all(frame, send_timeout_);
    }

    Status shutdown() { return socket_.shutdown_both(); }

private:
    TcpSocket socket_;
    std::mutex write_mutex_;  // held over each whole frame
    const std::chrono::milliseconds send_timeout_;
};

}  // namespace wf
