// POSIX sockets behind tcp_socket_platform.h.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "common/os_error.h"
#include "connector/tcp_socket_platform.h"

namespace wf::tcp_platform {

const ErrorCodes kErrors{.timed_out = ETIMEDOUT,
                         .address_not_available = EADDRNOTAVAIL,
                         .would_block = EWOULDBLOCK,
                         .connect_in_progress = EINPROGRESS,
                         .interrupted = EINTR,
                         .peer_gone = EPIPE};

// Must follow the order of ErrorKind, as the shared code looks names up by index.
const std::array<int, static_cast<size_t>(ErrorKind::Count)> kErrorKindCodes{
    ECONNRESET, ECONNABORTED, ECONNREFUSED, ENOTCONN, EPIPE,
    ETIMEDOUT,  EHOSTUNREACH, ENETUNREACH,  ENETDOWN};

// POSIX sockets need no start-up; the hook exists for the shared code's sake.
void ensure_started() {}

int last_error() {
    // EAGAIN and EWOULDBLOCK may differ; the shared code knows one of them.
    return errno == EAGAIN ? EWOULDBLOCK : errno;
}

std::string error_text(int code) {
    return os_error_text(code);
}

std::string lookup_error_text(int code) {
    return ::gai_strerror(code);
}

NativeSocket open_socket(int family, int type, int protocol) {
    // Both flags are set as the socket is created. With a later fcntl, another thread could start
    // a child process in between and pass the handle on.
    return ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
}

int start_connect(NativeSocket socket, const addrinfo& address) {
    return ::connect(socket, address.ai_addr, address.ai_addrlen);
}

// Reading SO_ERROR also clears it, so the outcome can be fetched once per attempt. If the query
// itself fails, its own error number is returned and the connect counts as failed.
int connect_outcome(NativeSocket socket) {
    int pending = 0;
    socklen_t size = sizeof pending;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) return errno;
    return pending;
}

bool wait_for(NativeSocket socket, Wait what, long timeout_ms) {
    // poll reports errors and hang-ups whether asked for or not, so a failed socket also counts as
    // ready and the next call on it gives the reason.
    pollfd entry{socket, static_cast<short>(what == Wait::Read ? POLLIN : POLLOUT), 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, static_cast<int>(timeout_ms));
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return true;  // the next call on the socket reports the failure
    }
}

long receive_some(NativeSocket socket, std::span<char> into) {
    return ::recv(socket, into.data(), into.size(), 0);
}

long send_some(NativeSocket socket, std::string_view bytes) {
    // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which ends the process
    // by default; with it the send fails with EPIPE.
    return ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

int shutdown_both(NativeSocket socket) {
    return ::shutdown(socket, SHUT_RDWR);
}

void close_socket(NativeSocket socket) {
    ::close(socket);
}

uint16_t listen_on_loopback(NativeSocket socket) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose. getsockname then overwrites `address` with the port chosen,
    // so it has to come after bind.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, 16) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    // The port is stored in network byte order: 8080 is 0x1F90, which a little-endian machine
    // would read unconverted as 0x901F, or 36895.
    return ntohs(address.sin_port);
}

NativeSocket accept_connection(NativeSocket listener) {
    // On Linux an accepted socket does not take over the listener's non-blocking mode, so the
    // flags are given again.
    return ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

}  // namespace wf::tcp_platform
