#pragma once
// What tcp_socket.cpp needs of the platform's sockets: one file per platform (tcp_socket_posix.cpp,
// tcp_socket_windows.cpp) gives these hooks, and the waits, retries, deadlines and error texts
// that both platforms share are written once on top of them.
//
// Every hook reports a failure through last_error(), as the platform's own calls do.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "connector/tcp_socket.h"

struct addrinfo;

namespace wf::tcp_platform {

// The platform's error numbers for the conditions the shared code tells apart.
struct ErrorCodes {
    int timed_out;
    int address_not_available;
    int would_block;
    int connect_in_progress;  // a non-blocking connect that goes on in the background
    int interrupted;
    int peer_gone;  // a send that took nothing although the socket is writable
};
extern const ErrorCodes kErrors;

// The failure kinds a reader reports by name (any other code is "Uncategorized"), and the
// platform's code for each, in this order.
enum class ErrorKind {
    ConnectionReset,
    ConnectionAborted,
    ConnectionRefused,
    NotConnected,
    BrokenPipe,
    TimedOut,
    HostUnreachable,
    NetworkUnreachable,
    NetworkDown,
    Count,
};
extern const std::array<int, static_cast<size_t>(ErrorKind::Count)> kErrorKindCodes;

enum class Wait { Read, Write };

// Makes the socket layer usable in this process (Winsock's start-up); may be called often.
void ensure_started();
int last_error();
// "Connection reset by peer (os error 104)"
std::string error_text(int code);
// The text of a failed address lookup (its codes are not socket error numbers on POSIX).
std::string lookup_error_text(int code);

// A non-blocking socket, not inherited by child processes; kNoSocket on failure.
NativeSocket open_socket(int family, int type, int protocol);
// Starts connecting; 0 when connected at once, else -1 (see last_error()).
int start_connect(NativeSocket socket, const addrinfo& address);
// The outcome of a background connect once the socket is writable: 0 or the error number.
int connect_outcome(NativeSocket socket);
// True when the socket is ready for `what` (or has failed) within `timeout_ms`.
bool wait_for(NativeSocket socket, Wait what, long timeout_ms);
// Byte counts, 0 for end of stream on receive, or -1 (see last_error()). A send never raises a
// signal for a closed peer.
long receive_some(NativeSocket socket, std::span<char> into);
long send_some(NativeSocket socket, std::string_view bytes);
int shutdown_both(NativeSocket socket);
void close_socket(NativeSocket socket);
// Binds to 127.0.0.1 with a port the system picks and listens; the port, or 0 on failure.
uint16_t listen_on_loopback(NativeSocket socket);
// The next connection, non-blocking like every socket here; kNoSocket on failure.
NativeSocket accept_connection(NativeSocket listener);

}  // namespace wf::tcp_platform
