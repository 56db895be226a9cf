#pragma once
// An https server on 127.0.0.1 (ephemeral port) with the fake services' test certificate, for
// the updater's requests. Each instance is its own origin.

#include <httplib.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wf::updater::test {

inline std::string read_test_file(const std::string& name) {
    std::ifstream in(std::string(WF_UPDATE_TEST_DATA "/") + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HttpsTestServer {
public:
    HttpsTestServer()
        : server_(WF_UPDATE_TEST_DATA "/update-server.pem",
                  WF_UPDATE_TEST_DATA "/update-server.key") {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~HttpsTestServer() {
        server_.stop();
        thread_.join();
    }
    httplib::SSLServer& server() { return server_; }
    std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return origin() + path; }

    // The Authorization header of each request, "-" when none came.
    void record(const httplib::Request& request) {
        std::lock_guard lock(mutex_);
        authorizations_.push_back(
            request.has_header("Authorization") ? request.get_header_value("Authorization") : "-");
    }
    std::vector<std::string> authorizations() {
        std::lock_guard lock(mutex_);
        return authorizations_;
    }

private:
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> authorizations_;  // guarded by mutex_
};

}  // namespace wf::updater::test
