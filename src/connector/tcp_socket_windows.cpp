// Winsock behind tcp_socket_platform.h.
// winsock2.h brings windows.h (FormatMessageA) in the order Winsock needs.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "connector/tcp_socket_platform.h"

namespace wf::tcp_platform {
namespace {

// NativeSocket is an unsigned integer as wide as SOCKET, which keeps the Winsock headers out of
// tcp_socket.h. The cast keeps the value, and kNoSocket has the same bits as INVALID_SOCKET.
SOCKET native(NativeSocket socket) {
    return static_cast<SOCKET>(socket);
}

// The socket made non-blocking, or closed (keeping the reason for last_error()).
NativeSocket non_blocking(SOCKET socket) {
    // A failed socket or accept call passes straight through, with its error still there for
    // last_error().
    if (socket == INVALID_SOCKET) return kNoSocket;
    u_long enabled = 1;
    if (ioctlsocket(socket, FIONBIO, &enabled) != 0) {
        // closesocket may replace the thread's last error, so the reason is saved before it and
        // put back after.
        const int error = WSAGetLastError();
        closesocket(socket);
        WSASetLastError(error);
        return kNoSocket;
    }
    return static_cast<NativeSocket>(socket);
}

}  // namespace

// Winsock reports a connect going on in the background as WSAEWOULDBLOCK, so two fields share one
// value. The shared code compares each in its own place, connecting or transferring, and the two
// never meet.
const ErrorCodes kErrors{.timed_out = WSAETIMEDOUT,
                         .address_not_available = WSAEADDRNOTAVAIL,
                         .would_block = WSAEWOULDBLOCK,
                         .connect_in_progress = WSAEWOULDBLOCK,
                         .interrupted = WSAEINTR,
                         .peer_gone = WSAECONNABORTED};

// A send on a socket shut down for writing is the broken pipe of Winsock.
const std::array<int, static_cast<size_t>(ErrorKind::Count)> kErrorKindCodes{
    WSAECONNRESET, WSAECONNABORTED, WSAECONNREFUSED, WSAENOTCONN, WSAESHUTDOWN,
    WSAETIMEDOUT,  WSAEHOSTUNREACH, WSAENETUNREACH,  WSAENETDOWN};

// Winsock needs one WSAStartup per process before any other call; it is never undone, the
// process ends with it.
void ensure_started() {
    static std::once_flag once;
    // Threads arriving together wait here until the first has finished the start-up, so none goes
    // on to use a socket too early.
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

int last_error() {
    return WSAGetLastError();
}

std::string error_text(int code) {
    char buffer[512] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, buffer, sizeof buffer, nullptr);
    // A code without a system text still gives a usable message, "Unknown error (os error N)".
    std::string text = length ? std::string(buffer, length) : std::string("Unknown error");
    // System messages end in a line break, which would otherwise stand between the text and the
    // number added below.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text + " (os error " + std::to_string(code) + ")";
}

std::string lookup_error_text(int code) {
    // Winsock's lookup failures are ordinary Winsock error numbers, so the same system texts cover
    // them.
    return error_text(code);
}

NativeSocket open_socket(int family, int type, int protocol) {
    // Winsock handles are not inherited unless asked for; only blocking has to be turned off.
    return non_blocking(::socket(family, type, protocol));
}

int start_connect(NativeSocket socket, const addrinfo& address) {
    return ::connect(native(socket), address.ai_addr, static_cast<int>(address.ai_addrlen));
}

int connect_outcome(NativeSocket socket) {
    int pending = 0;
    int size = sizeof pending;
    // Winsock takes the option buffer as char*, though SO_ERROR fills in an int.
    if (getsockopt(native(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending),
                   &size) != 0)
        return WSAGetLastError();
    return pending;
}

bool wait_for(NativeSocket socket, Wait what, long timeout_ms) {
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(native(socket), &ready);
    // Winsock reports a failed background connect in the exception set, not in the write set.
    // Without this set a refused connection would go unnoticed until the time-out.
    FD_SET(native(socket), &failed);
    // Split into seconds and microseconds: 1500 ms gives 1 and 500000.
    timeval timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    // select changes the sets it is given, so they are built anew on each call. Its first argument
    // is ignored by Winsock.
    const int count = what == Wait::Read ? select(0, &ready, nullptr, &failed, &timeout)
                                         : select(0, nullptr, &ready, &failed, &timeout);
    // Only 0 is a time-out. An error (-1) also counts as ready, so that the next call on the
    // socket reports it.
    return count != 0;
}

long receive_some(NativeSocket socket, std::span<char> into) {
    return recv(native(socket), into.data(), static_cast<int>(into.size()), 0);
}

long send_some(NativeSocket socket, std::string_view bytes) {
    // Windows has no SIGPIPE, so no flag is needed here; a failure returns SOCKET_ERROR, which is
    // the -1 the shared code expects.
    return send(native(socket), bytes.data(), static_cast<int>(bytes.size()), 0);
}

int shutdown_both(NativeSocket socket) {
    return shutdown(native(socket), SD_BOTH);
}

void close_socket(NativeSocket socket) {
    closesocket(native(socket));
}

uint16_t listen_on_loopback(NativeSocket socket) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int size = sizeof address;
    // The order matters: bind picks the port, listen opens it, and getsockname writes the chosen
    // number back into `address`.
    if (bind(native(socket), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(native(socket), 16) != 0 ||
        getsockname(native(socket), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}

NativeSocket accept_connection(NativeSocket listener) {
    // Goes through the same helper as open_socket, so an accepted connection that cannot be made
    // non-blocking is closed and reported as a failure.
    return non_blocking(::accept(native(listener), nullptr, nullptr));
}

}  // namespace wf::tcp_platform
