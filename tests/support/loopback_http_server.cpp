/*
 * Accepts connections on one thread and gives each its own worker, which reads the request head,
 * records it, runs the test's handler and closes the socket. The handler runs without mutex_ held,
 * so it can call hold() or requests() while other connections proceed. Stopping depends on order:
 * stopping_ is set and open sockets are shut down, the acceptor is joined, and only then are the
 * workers joined, since no new one can start by that point. The free functions at the end build
 * the bytes a handler passes to write().
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace wf::test {
namespace {

std::string lowercase(std::string_view text) {
    std::string result(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Reads up to the blank line that ends the request head; false when the client went away.
bool read_head(int socket, std::string& head) {
    char buffer[4096];
    // The whole text is searched after each read, so a blank line split across two reads is still
    // found. Bytes of a body that arrive with the head may stay in it; parse_head() stops before
    // them.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        head.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

RecordedRequest parse_head(std::string_view head) {
    RecordedRequest request;
    size_t line_end = head.find("\r\n");
    const std::string_view request_line = head.substr(0, line_end);
    const size_t first_space = request_line.find(' ');
    const size_t second_space = request_line.find(' ', first_space + 1);
    request.method = std::string(request_line.substr(0, first_space));
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so this takes 10 - 3 - 1 = 6
    // characters from position 4: "/a?b=1".
    request.target =
        std::string(request_line.substr(first_space + 1, second_space - first_space - 1));
    while (line_end != std::string_view::npos) {
        const size_t start = line_end + 2;
        line_end = head.find("\r\n", start);
        const std::string_view line = head.substr(start, line_end - start);
        if (line.empty()) break;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        request.headers.emplace_back(std::string(line.substr(0, colon)),
                                     std::string(trim(line.substr(colon + 1))));
    }
    return request;
}

}  // namespace

std::string RecordedRequest::header(std::string_view name) const {
    const std::string wanted = lowercase(name);
    for (const auto& [key, value] : headers)
        if (lowercase(key) == wanted) return value;
    return {};
}

bool ResponseWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a vanished
        // client an error return instead of a SIGPIPE that would end the test process.
        const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

void ResponseWriter::hold() {
    server_.wait_until_released();
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listen_socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_socket_ < 0 || pipe(wake_pipe_) != 0)
        throw std::runtime_error("test server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below for url().
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listen_socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listen_socket_, 64) != 0 ||
        getsockname(listen_socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // Started last: the socket is already listening, and members declared after acceptor_, such as
    // mutex_, have been constructed by the time the body runs.
    acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    std::vector<std::thread> workers;
    {
        std::scoped_lock lock(mutex_);
        stopping_ = true;
        // Shut down but not closed: this wakes a worker blocked in recv or send, while the
        // descriptor stays the worker's to close in serve().
        for (int socket : open_sockets_) shutdown(socket, SHUT_RDWR);
    }
    released_changed_.notify_all();
    const char wake = 1;
    (void)!::write(wake_pipe_[1], &wake, 1);
    acceptor_.join();
    {
        std::scoped_lock lock(mutex_);
        workers.swap(workers_);
    }
    // Joined without mutex_, because each worker needs that lock in serve() to take its socket out
    // of open_sockets_; holding it here would deadlock.
    for (std::thread& worker : workers) worker.join();
    close(listen_socket_);
    close(wake_pipe_[0]);
    close(wake_pipe_[1]);
}

std::string LoopbackHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<RecordedRequest> LoopbackHttpServer::requests() const {
    std::scoped_lock lock(mutex_);
    return requests_;
}

void LoopbackHttpServer::release() {
    {
        std::scoped_lock lock(mutex_);
        // Never set back to false, so a hold() that comes after release() returns at once.
        released_ = true;
    }
    released_changed_.notify_all();
}

void LoopbackHttpServer::wait_until_released() {
    std::unique_lock lock(mutex_);
    released_changed_.wait(lock, [this] { return released_ || stopping_; });
}

void LoopbackHttpServer::accept_loop() {
    for (;;) {
        pollfd fds[2] = {{listen_socket_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        const int socket = accept4(listen_socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        std::scoped_lock lock(mutex_);
        // The destructor may have gone through open_sockets_ between the poll and this lock. Such
        // a late connection would miss its shutdown, so it is closed here and gets no worker.
        if (stopping_) {
            close(socket);
            return;
        }
        // Inserted under the same lock that the worker needs to erase it, so the erase can't come
        // first.
        open_sockets_.insert(socket);
        workers_.emplace_back([this, socket] { serve(socket); });
    }
}

void LoopbackHttpServer::serve(int socket) {
    std::string head;
    if (read_head(socket, head)) {
        RecordedRequest request = parse_head(head);
        {
            std::scoped_lock lock(mutex_);
            // Recorded before the handler runs, so a test that has received its response already
            // finds the request in requests().
            requests_.push_back(request);
        }
        ResponseWriter writer(*this, socket);
        handler_(request, writer);
    }
    {
        std::scoped_lock lock(mutex_);
        // Erased before the close: afterwards the system may reuse the number, and the destructor
        // could shut down an unrelated descriptor.
        open_sockets_.erase(socket);
    }
    shutdown(socket, SHUT_WR);
    close(socket);
}

std::string http_head(int status, std::string_view reason, const HeaderList& headers) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
    return text + "\r\n";
}

std::string http_response(int status, std::string_view reason, const HeaderList& headers,
                          std::string_view body) {
    HeaderList all = headers;
    // The length counts bytes, not characters. Both headers are appended without looking for the
    // same names among the caller's.
    all.emplace_back("Content-Length", std::to_string(body.size()));
    all.emplace_back("Connection", "close");
    return http_head(status, reason, all) + std::string(body);
}

std::string http_chunk(std::string_view data) {
    char size[32];
    // The size is in hexadecimal: 26 bytes give "1a", then the data and a line break. Empty data
    // gives "0\r\n\r\n", which ends the body without trailers.
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + std::string(data) + "\r\n";
}

}  // namespace wf::test
