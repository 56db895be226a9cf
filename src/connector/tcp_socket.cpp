// The platform-neutral part of tcp_socket.h: deadlines, retries and error texts over the hooks of
// tcp_socket_platform.h.
#include "connector/tcp_socket.h"

#include "connector/tcp_socket_platform.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace wf {
namespace {

using Clock = std::chrono::steady_clock;
using tcp_platform::kErrors;
using tcp_platform::Wait;

// The names stand in the order of the ErrorKind enum and of each platform's kErrorKindCodes, since
// error_kind pairs them by index. The assertion below compares only the counts, so two swapped
// entries would compile and report wrong names.
constexpr std::string_view kErrorKindNames[] = {
    "ConnectionReset", "ConnectionAborted", "ConnectionRefused",  "NotConnected", "BrokenPipe",
    "TimedOut",        "HostUnreachable",   "NetworkUnreachable", "NetworkDown",
};
static_assert(std::size(kErrorKindNames) == tcp_platform::kErrorKindCodes.size());

// A linear search by position: on POSIX, ECONNREFUSED is found at index 2 and gives
// "ConnectionRefused".
std::string error_kind(int code) {
    for (size_t kind = 0; kind < std::size(kErrorKindNames); ++kind)
        if (tcp_platform::kErrorKindCodes[kind] == code) return std::string(kErrorKindNames[kind]);
    return "Uncategorized";
}

// Rounds up, so 0.4 ms left becomes a wait of 1 ms rather than a time-out just before the
// deadline. A deadline already passed gives 0, never a negative number, which poll would take as
// no limit.
long remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<long>(left.count()) : 0;
}

// One non-blocking connection attempt to one address, ending by `deadline`. On failure
// `error_code` holds the reason.
TcpSocket connect_address(const addrinfo& address, Clock::time_point deadline, int& error_code) {
    TcpSocket socket(
        tcp_platform::open_socket(address.ai_family, address.ai_socktype, address.ai_protocol));
    if (!socket.is_open()) {
        // The reason is read before the return, because closing a socket may overwrite the
        // platform's last error.
        error_code = tcp_platform::last_error();
        return {};
    }
    const NativeSocket handle = socket.native_handle();
    if (tcp_platform::start_connect(handle, address) == 0) return socket;
    const int started = tcp_platform::last_error();
    // An interrupted connect goes on in the background like one in progress, so both are waited
    // for; calling connect again would not restart it.
    if (started != kErrors.connect_in_progress && started != kErrors.interrupted) {
        error_code = started;
        return {};
    }
    if (!tcp_platform::wait_for(handle, Wait::Write, remaining_ms(deadline))) {
        error_code = kErrors.timed_out;
        return {};
    }
    // Writable means only that the attempt has ended, well or badly. The socket's pending error
    // tells the two apart, and without this check a refused connection would be returned as open.
    if (const int pending = tcp_platform::connect_outcome(handle); pending != 0) {
        error_code = pending;
        return {};
    }
    return socket;
}

// Frees the lookup's list on each way out of connect(). It cannot be copied, since two owners
// would free the same list; head stays null when the lookup gave nothing.
struct AddressList {
    addrinfo* head = nullptr;
    AddressList() = default;
    AddressList(const AddressList&) = delete;
    AddressList& operator=(const AddressList&) = delete;
    ~AddressList() {
        if (head) freeaddrinfo(head);
    }
};

}  // namespace

// The socket held so far is closed before the other's handle is taken. Without the self-check,
// assigning a socket to itself would close its own connection.
TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.release();
    }
    return *this;
}

Result<TcpSocket> TcpSocket::connect(const std::string& host, uint16_t port,
                                     std::chrono::milliseconds timeout) {
    tcp_platform::ensure_started();
    // Set once, before the lookup, so the lookup and all addresses draw on the same time: with
    // 1000 ms and a lookup of 300 ms, about 700 ms remain for all connects together.
    const auto deadline = Clock::now() + timeout;
    addrinfo hints{};
    // Either address family will do: a host name may resolve to IPv6 and IPv4 while the peer
    // listens on one of them, and the loop below moves on after a refusal.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    AddressList addresses;
    const std::string service = std::to_string(port);
    if (const int code = getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses.head);
        code != 0)
        return make_error("failed to lookup address information: " +
                          tcp_platform::lookup_error_text(code));
    // Reported as it stands only if the list is empty; otherwise each failed attempt overwrites
    // it.
    int error_code = kErrors.address_not_available;
    for (const addrinfo* address = addresses.head; address; address = address->ai_next) {
        TcpSocket socket = connect_address(*address, deadline, error_code);
        if (socket.is_open()) return socket;
        if (error_code == kErrors.timed_out) break;  // the attempt's time is used up
    }
    return make_error(tcp_platform::error_text(error_code));
}

// Only an interrupted call is repeated; an empty socket is reported at once, and the caller pauses
// with wait_readable. `into` must have room, because a receive of zero bytes returns 0 and would
// look like the end of the stream.
ReadOutcome TcpSocket::read_some(std::span<char> into) {
    for (;;) {
        const long count = tcp_platform::receive_some(handle_, into);
        if (count > 0) return {ReadOutcome::Kind::Data, static_cast<size_t>(count), {}};
        if (count == 0) return {ReadOutcome::Kind::Closed, 0, {}};
        const int code = tcp_platform::last_error();
        if (code == kErrors.interrupted) continue;
        if (code == kErrors.would_block) return {ReadOutcome::Kind::WouldBlock, 0, {}};
        return {ReadOutcome::Kind::Failed, 0, {tcp_platform::error_text(code), error_kind(code)}};
    }
}

bool TcpSocket::wait_readable(std::chrono::milliseconds timeout) {
    return tcp_platform::wait_for(handle_, Wait::Read, static_cast<long>(timeout.count()));
}

Status TcpSocket::write_all(std::string_view bytes, std::chrono::milliseconds timeout) {
    // The deadline covers the whole text and is not renewed by progress. Once it has passed, the
    // wait below merely polls, so writing goes on only while the socket takes bytes at once. Bytes
    // already sent stay sent when the write fails.
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const long sent = tcp_platform::send_some(handle_, bytes);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        // A send that took nothing sets no error number, so a fixed one is used instead of a stale
        // one, and the loop cannot spin on it.
        const int code = sent < 0 ? tcp_platform::last_error() : kErrors.peer_gone;
        if (code == kErrors.interrupted) continue;
        if (code == kErrors.would_block) {
            if (!tcp_platform::wait_for(handle_, Wait::Write, remaining_ms(deadline)))
                return make_error(tcp_platform::error_text(kErrors.timed_out));
            continue;
        }
        return make_error(tcp_platform::error_text(code));
    }
    return {};
}

Status TcpSocket::shutdown_both() {
    if (tcp_platform::shutdown_both(handle_) != 0)
        return make_error(tcp_platform::error_text(tcp_platform::last_error()));
    return {};
}

void TcpSocket::close() {
    // release() clears handle_ first, so a second close() or the destructor does nothing. Closing
    // the same number twice could hit a socket opened since.
    if (handle_ != kNoSocket) tcp_platform::close_socket(release());
}

Result<TcpListener> TcpListener::listen_loopback() {
    tcp_platform::ensure_started();
    TcpSocket socket(tcp_platform::open_socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!socket.is_open()) return make_error(tcp_platform::error_text(tcp_platform::last_error()));
    const uint16_t port = tcp_platform::listen_on_loopback(socket.native_handle());
    // Port 0 can mark the failure because a bound socket never has it.
    if (port == 0) return make_error(tcp_platform::error_text(tcp_platform::last_error()));
    return TcpListener(std::move(socket), port);
}

Result<TcpSocket> TcpListener::accept(std::chrono::milliseconds timeout) {
    const NativeSocket handle = socket_.native_handle();
    // The listener is non-blocking, so the wait has to come before accept, which would otherwise
    // fail at once when no connection is queued.
    if (!tcp_platform::wait_for(handle, Wait::Read, static_cast<long>(timeout.count())))
        return make_error(tcp_platform::error_text(kErrors.timed_out));
    TcpSocket accepted(tcp_platform::accept_connection(handle));
    if (!accepted.is_open())
        return make_error(tcp_platform::error_text(tcp_platform::last_error()));
    return accepted;
}

}  // namespace wf
