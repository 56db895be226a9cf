#pragma once
// A TCP stream and a loopback listener over the platform's sockets (POSIX here, Winsock in the
// Windows build). Sockets are non-blocking from the start and every wait is explicit, so no call
// blocks longer than its caller allows. tcp_socket.cpp implements this header on the hooks of
// tcp_socket_platform.h, which one file per platform gives.
//
// Thread use: one thread may read while another writes and a third shuts the socket down; the
// handle is closed only by the destructor (or close()), when no other thread uses it any more.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wf {

#ifdef _WIN32
using NativeSocket = uintptr_t;
inline constexpr NativeSocket kNoSocket = ~static_cast<NativeSocket>(0);
#else
using NativeSocket = int;
inline constexpr NativeSocket kNoSocket = -1;
#endif

struct SocketFailure {
    std::string text;  // "Connection reset by peer (os error 104)"
    std::string kind;  // "ConnectionReset"
};

struct ReadOutcome {
    enum class Kind { Data, Closed, WouldBlock, Failed };
    Kind kind = Kind::WouldBlock;
    size_t size = 0;        // for Data
    SocketFailure failure;  // for Failed
};

class TcpSocket {
public:
    // Resolves `host` and tries each address in turn until one connects; the whole attempt ends
    // after `timeout`. The failure is that of the last address tried (or of the resolution).
    static Result<TcpSocket> connect(const std::string& host, uint16_t port,
                                     std::chrono::milliseconds timeout);

    TcpSocket() = default;
    explicit TcpSocket(NativeSocket handle) : handle_(handle) {}
    TcpSocket(TcpSocket&& other) noexcept : handle_(other.release()) {}
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    ~TcpSocket() { close(); }

    bool is_open() const { return handle_ != kNoSocket; }
    NativeSocket native_handle() const { return handle_; }

    // Up to into.size() bytes; WouldBlock when nothing is there now.
    ReadOutcome read_some(std::span<char> into);
    // Waits until a read would not block (data, end of stream or a failure) or `timeout` passes.
    bool wait_readable(std::chrono::milliseconds timeout);
    // Writes every byte, or fails; a peer that takes nothing for `timeout` fails the write with
    // a time-out. A closed peer is an error value, never a signal.
    Status write_all(std::string_view bytes, std::chrono::milliseconds timeout);
    // Ends reading and writing in both directions; threads blocked on the socket wake up.
    Status shutdown_both();
    void close();

private:
    NativeSocket release() {
        NativeSocket handle = handle_;
        handle_ = kNoSocket;
        return handle;
    }

    NativeSocket handle_ = kNoSocket;
};

// For tests and tools: a listener on 127.0.0.1 with a port the system picks.
class TcpListener {
public:
    static Result<TcpListener> listen_loopback();

    TcpListener(TcpListener&& other) noexcept
        : socket_(std::move(other.socket_)), port_(other.port_) {}
    TcpListener& operator=(TcpListener&&) = default;

    uint16_t port() const { return port_; }
    // The next connection, or a failure after `timeout`.
    Result<TcpSocket> accept(std::chrono::milliseconds timeout);

private:
    TcpListener(TcpSocket socket, uint16_t port) : socket_(std::move(socket)), port_(port) {}

    TcpSocket socket_;
    uint16_t port_ = 0;
};

}  // namespace wf
