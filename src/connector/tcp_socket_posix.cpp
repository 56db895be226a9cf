// POSIX sockets behind tcp_socket.h.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "common/os_error.h"
#include "connector/tcp_socket.h"

namespace wf {
namespace {

using Clock = std::chrono::steady_clock;

// The failure kinds a reader reports by name.
std::string error_kind(int error_number) {
    switch (error_number) {
        case ECONNRESET:
            return "ConnectionReset";
        case ECONNABORTED:
            return "ConnectionAborted";
        case ECONNREFUSED:
            return "ConnectionRefused";
        case ENOTCONN:
            return "NotConnected";
        case EPIPE:
            return "BrokenPipe";
        case ETIMEDOUT:
            return "TimedOut";
        case EHOSTUNREACH:
            return "HostUnreachable";
        case ENETUNREACH:
            return "NetworkUnreachable";
        case ENETDOWN:
            return "NetworkDown";
        default:
            return "Uncategorized";
    }
}

int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Polls one descriptor; true when one of `events` (or an error) is signalled in time.
bool wait_for(int fd, short events, int timeout_ms) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeout_ms);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return true;  // the next call on the socket reports the failure
    }
}

// One non-blocking connection attempt to one address, ending by `deadline`. On failure
// `error_number` holds the reason.
TcpSocket connect_address(const addrinfo& address, Clock::time_point deadline, int& error_number) {
    TcpSocket socket(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                              address.ai_protocol));
    if (!socket.is_open()) {
        error_number = errno;
        return {};
    }
    const int fd = socket.native_handle();
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return socket;
    if (errno != EINPROGRESS && errno != EINTR) {
        error_number = errno;
        return {};
    }
    if (!wait_for(fd, POLLOUT, remaining_ms(deadline))) {
        error_number = ETIMEDOUT;
        return {};
    }
    int pending = 0;
    socklen_t size = sizeof pending;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) pending = errno;
    if (pending != 0) {
        error_number = pending;
        return {};
    }
    return socket;
}

struct AddressList {
    addrinfo* head = nullptr;
    AddressList() = default;
    AddressList(const AddressList&) = delete;
    AddressList& operator=(const AddressList&) = delete;
    ~AddressList() {
        if (head) ::freeaddrinfo(head);
    }
};

}  // namespace

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.release();
    }
    return *this;
}

Result<TcpSocket> TcpSocket::connect(const std::string& host, uint16_t port,
                                     std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    AddressList addresses;
    const std::string service = std::to_string(port);
    if (const int code = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses.head);
        code != 0)
        return make_error("failed to lookup address information: " +
                          std::string(::gai_strerror(code)));
    int error_number = EADDRNOTAVAIL;
    for (const addrinfo* address = addresses.head; address; address = address->ai_next) {
        TcpSocket socket = connect_address(*address, deadline, error_number);
        if (socket.is_open()) return socket;
        if (error_number == ETIMEDOUT) break;  // the attempt's time is used up
    }
    return make_error(os_error_text(error_number));
}

ReadOutcome TcpSocket::read_some(std::span<char> into) {
    for (;;) {
        const ssize_t count = ::recv(handle_, into.data(), into.size(), 0);
        if (count > 0) return {ReadOutcome::Kind::Data, static_cast<size_t>(count), {}};
        if (count == 0) return {ReadOutcome::Kind::Closed, 0, {}};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadOutcome::Kind::WouldBlock, 0, {}};
        const int error_number = errno;
        return {
            ReadOutcome::Kind::Failed, 0, {os_error_text(error_number), error_kind(error_number)}};
    }
}

bool TcpSocket::wait_readable(std::chrono::milliseconds timeout) {
    return wait_for(handle_, POLLIN, static_cast<int>(timeout.count()));
}

Status TcpSocket::write_all(std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t sent = ::send(handle_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_for(handle_, POLLOUT, remaining_ms(deadline)))
                return make_error(os_error_text(ETIMEDOUT));
            continue;
        }
        return make_error(os_error_text(sent < 0 ? errno : EPIPE));
    }
    return {};
}

Status TcpSocket::shutdown_both() {
    if (::shutdown(handle_, SHUT_RDWR) != 0) return make_error(last_os_error_text());
    return {};
}

void TcpSocket::close() {
    if (handle_ != kNoSocket) ::close(release());
}

Result<TcpListener> TcpListener::listen_loopback() {
    TcpSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.is_open()) return make_error(last_os_error_text());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    const int fd = socket.native_handle();
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0)
        return make_error(last_os_error_text());
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return make_error(last_os_error_text());
    return TcpListener(std::move(socket), ntohs(address.sin_port));
}

Result<TcpSocket> TcpListener::accept(std::chrono::milliseconds timeout) {
    const int fd = socket_.native_handle();
    if (!wait_for(fd, POLLIN, static_cast<int>(timeout.count())))
        return make_error(os_error_text(ETIMEDOUT));
    TcpSocket accepted(::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!accepted.is_open()) return make_error(last_os_error_text());
    return accepted;
}

}  // namespace wf
