#pragma once
// A small HTTP GET client on libcurl, shared by the notices fetch, asset downloads and the
// snapshot. Each HttpClient owns one easy handle (one request at a time; not thread-safe); TLS
// uses the system certificate store and only http and https URLs are followed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace wf::net {

struct HttpRequest {
    std::string url;
    // Sent in this order, after the few headers the client always sends (Host, Accept).
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds total_timeout{0};  // the whole transfer; 0 = no limit
    std::chrono::milliseconds connect_timeout{30000};
    long max_redirects = 0;  // 0 = answer the redirect itself
    // PEM certificates trusted instead of the system store for this request; empty = the
    // system store.
    std::string trusted_certificates_pem;
    // Stall guard: fail when the transfer runs below low_speed_bytes per second for
    // low_speed_time (both must be set).
    long low_speed_bytes = 0;
    std::chrono::seconds low_speed_time{0};
    // Bytes read from the connection at once; 0 = the client's default (16 KiB). The body
    // callback still gets pieces of at most 16 KiB.
    long receive_buffer_size = 0;
};

// The stall guard of the library's downloads: a transfer that brings less than one byte per
// second for this long ends with an error instead of holding its task for ever.
inline constexpr std::chrono::seconds kTransferStallTime{60};

struct ResponseHead {
    long status = 0;
    std::optional<uint64_t> content_length;  // none when the server did not announce one
    std::string content_type;                // empty when absent
    // The absolute target of a redirect that was answered rather than followed; empty otherwise.
    // Set in the head that get() returns, not in the one given to the head callback.
    std::string redirect_url;
};

struct Response {
    ResponseHead head;
    std::string body;
};

// The error text of a transfer that a callback stopped by returning false; the caller keeps
// its own reason.
inline constexpr std::string_view kAbortedByCallerText = "transfer aborted by the caller";

class HttpClient {
public:
    using HeadCallback = std::function<bool(const ResponseHead&)>;
    using BodyCallback = std::function<bool(std::string_view chunk)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Streams one GET. `on_head` runs once, as soon as the final response's headers are in
    // (before the first body byte; also for an empty body or a body that then fails);
    // `on_body` runs per received chunk. Either returning false stops the transfer with
    // kAbortedByCallerText. Other failures carry the client's description ("Operation timed out
    // after 200 milliseconds with 0 bytes received"). Any status counts as a response.
    Result<ResponseHead> get(const HttpRequest& request, const HeadCallback& on_head,
                             const BodyCallback& on_body);

    // The head and the whole body.
    Result<Response> get_all(const HttpRequest& request);

private:
    class Handle;
    std::unique_ptr<Handle> handle_;
};

// "404 Not Found"; a code without a standard reason phrase gives "599 <unknown status code>".
std::string status_with_reason(long status);

}  // namespace wf::net
