// Winsock behind tcp_socket.h.
// winsock2.h brings windows.h (FormatMessageA) in the order Winsock needs.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "connector/tcp_socket.h"

namespace wf {
namespace {

using Clock = std::chrono::steady_clock;

// Winsock needs one WSAStartup per process before any other call; it is never undone, the
// process ends with it.
void ensure_winsock() {
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

std::string error_text(int code) {
    char buffer[512] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, buffer, sizeof buffer, nullptr);
    std::string text = length ? std::string(buffer, length) : std::string("Unknown error");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text + " (os error " + std::to_string(code) + ")";
}

std::string error_kind(int code) {
    switch (code) {
        case WSAECONNRESET:
            return "ConnectionReset";
        case WSAECONNABORTED:
            return "ConnectionAborted";
        case WSAECONNREFUSED:
            return "ConnectionRefused";
        case WSAENOTCONN:
            return "NotConnected";
        case WSAESHUTDOWN:
            return "BrokenPipe";
        case WSAETIMEDOUT:
            return "TimedOut";
        case WSAEHOSTUNREACH:
            return "HostUnreachable";
        case WSAENETUNREACH:
            return "NetworkUnreachable";
        case WSAENETDOWN:
            return "NetworkDown";
        default:
            return "Uncategorized";
    }
}

long remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<long>(left.count()) : 0;
}

enum class WaitFor { Read, Write };

// select() on one socket; true when it is ready (or has failed) within `timeout_ms`.
bool wait_for(SOCKET socket, WaitFor what, long timeout_ms) {
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    timeval timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    const int count = what == WaitFor::Read ? select(0, &ready, nullptr, &failed, &timeout)
                                            : select(0, nullptr, &ready, &failed, &timeout);
    return count != 0;
}

bool set_non_blocking(SOCKET socket) {
    u_long enabled = 1;
    return ioctlsocket(socket, FIONBIO, &enabled) == 0;
}

TcpSocket connect_address(const addrinfo& address, Clock::time_point deadline, int& error_code) {
    TcpSocket socket(static_cast<NativeSocket>(
        ::socket(address.ai_family, address.ai_socktype, address.ai_protocol)));
    if (!socket.is_open()) {
        error_code = WSAGetLastError();
        return {};
    }
    const auto handle = static_cast<SOCKET>(socket.native_handle());
    if (!set_non_blocking(handle)) {
        error_code = WSAGetLastError();
        return {};
    }
    if (::connect(handle, address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0)
        return socket;
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
        error_code = WSAGetLastError();
        return {};
    }
    if (!wait_for(handle, WaitFor::Write, remaining_ms(deadline))) {
        error_code = WSAETIMEDOUT;
        return {};
    }
    int pending = 0;
    int size = sizeof pending;
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size) != 0)
        pending = WSAGetLastError();
    if (pending != 0) {
        error_code = pending;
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
        if (head) freeaddrinfo(head);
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
    ensure_winsock();
    const auto deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    AddressList addresses;
    const std::string service = std::to_string(port);
    if (const int code = getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses.head);
        code != 0)
        return make_error("failed to lookup address information: " + error_text(code));
    int error_code = WSAEADDRNOTAVAIL;
    for (const addrinfo* address = addresses.head; address; address = address->ai_next) {
        TcpSocket socket = connect_address(*address, deadline, error_code);
        if (socket.is_open()) return socket;
        if (error_code == WSAETIMEDOUT) break;
    }
    return make_error(error_text(error_code));
}

ReadOutcome TcpSocket::read_some(std::span<char> into) {
    const int count =
        recv(static_cast<SOCKET>(handle_), into.data(), static_cast<int>(into.size()), 0);
    if (count > 0) return {ReadOutcome::Kind::Data, static_cast<size_t>(count), {}};
    if (count == 0) return {ReadOutcome::Kind::Closed, 0, {}};
    const int code = WSAGetLastError();
    if (code == WSAEWOULDBLOCK) return {ReadOutcome::Kind::WouldBlock, 0, {}};
    return {ReadOutcome::Kind::Failed, 0, {error_text(code), error_kind(code)}};
}

bool TcpSocket::wait_readable(std::chrono::milliseconds timeout) {
    return wait_for(static_cast<SOCKET>(handle_), WaitFor::Read,
                    static_cast<long>(timeout.count()));
}

Status TcpSocket::write_all(std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const auto handle = static_cast<SOCKET>(handle_);
    while (!bytes.empty()) {
        const int sent = send(handle, bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        const int code = sent < 0 ? WSAGetLastError() : WSAECONNABORTED;
        if (code == WSAEWOULDBLOCK) {
            if (!wait_for(handle, WaitFor::Write, remaining_ms(deadline)))
                return make_error(error_text(WSAETIMEDOUT));
            continue;
        }
        return make_error(error_text(code));
    }
    return {};
}

Status TcpSocket::shutdown_both() {
    if (shutdown(static_cast<SOCKET>(handle_), SD_BOTH) != 0)
        return make_error(error_text(WSAGetLastError()));
    return {};
}

void TcpSocket::close() {
    if (handle_ != kNoSocket) closesocket(static_cast<SOCKET>(release()));
}

Result<TcpListener> TcpListener::listen_loopback() {
    ensure_winsock();
    TcpSocket socket(static_cast<NativeSocket>(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
    if (!socket.is_open()) return make_error(error_text(WSAGetLastError()));
    const auto handle = static_cast<SOCKET>(socket.native_handle());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (!set_non_blocking(handle) ||
        bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(handle, 16) != 0)
        return make_error(error_text(WSAGetLastError()));
    int size = sizeof address;
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return make_error(error_text(WSAGetLastError()));
    return TcpListener(std::move(socket), ntohs(address.sin_port));
}

Result<TcpSocket> TcpListener::accept(std::chrono::milliseconds timeout) {
    const auto handle = static_cast<SOCKET>(socket_.native_handle());
    if (!wait_for(handle, WaitFor::Read, static_cast<long>(timeout.count())))
        return make_error(error_text(WSAETIMEDOUT));
    TcpSocket accepted(static_cast<NativeSocket>(::accept(handle, nullptr, nullptr)));
    if (!accepted.is_open()) return make_error(error_text(WSAGetLastError()));
    if (!set_non_blocking(static_cast<SOCKET>(accepted.native_handle())))
        return make_error(error_text(WSAGetLastError()));
    return accepted;
}

}  // namespace wf
