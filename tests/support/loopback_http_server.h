#pragma once
// A tiny HTTP/1.1 server for tests: 127.0.0.1 on an ephemeral port, one thread per connection,
// one request per connection. The handler writes raw bytes, so a test can send any response,
// well-formed or not (cut short, chunked, no length, a slow or silent server). Stopping (the
// destructor) wakes every held handler and closes every socket, so no test can hang on it.
//
//   LoopbackHttpServer server([](const RecordedRequest& request, ResponseWriter& out) {
//       out.write(http_response(200, "OK", {{"Content-Type", "application/json"}}, "{}"));
//   });
//   client.get(server.url("/notifications"));

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace wf::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;
    std::string target;  // path and query, as sent
    HeaderList headers;  // in the order received, names as sent

    // The first header of that name (case-insensitive), empty when absent.
    std::string header(std::string_view name) const;
};

class LoopbackHttpServer;

class ResponseWriter {
public:
    // False once the client has gone away or the server is stopping.
    bool write(std::string_view bytes);
    // Blocks until release() or the server stops: a server that stalls mid-response.
    void hold();

private:
    friend class LoopbackHttpServer;
    ResponseWriter(LoopbackHttpServer& server, int socket) : server_(server), socket_(socket) {}
    LoopbackHttpServer& server_;
    int socket_;
};

using Handler = std::function<void(const RecordedRequest&, ResponseWriter&)>;

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path = "") const;
    // Every request received so far, in arrival order.
    std::vector<RecordedRequest> requests() const;
    // Lets every held handler go on.
    void release();

private:
    friend class ResponseWriter;
    void accept_loop();
    void serve(int socket);
    void wait_until_released();

    Handler handler_;
    int listen_socket_ = -1;
    int wake_pipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread acceptor_;

    mutable std::mutex mutex_;
    std::condition_variable released_changed_;
    std::vector<RecordedRequest> requests_;  // guarded by mutex_
    std::set<int> open_sockets_;             // guarded by mutex_
    std::vector<std::thread> workers_;       // guarded by mutex_
    bool released_ = false;                  // guarded by mutex_
    bool stopping_ = false;                  // guarded by mutex_
};

// A whole response with a Content-Length and "Connection: close".
std::string http_response(int status, std::string_view reason, const HeaderList& headers,
                          std::string_view body);
// The status line and headers only (end with the blank line); the body is up to the caller.
std::string http_head(int status, std::string_view reason, const HeaderList& headers);
// One chunk of a chunked body; an empty `data` gives the final chunk.
std::string http_chunk(std::string_view data);

}  // namespace wf::test
