#include "net/http_client.h"

#include <cctype>
#include <exception>
#include <mutex>

#include "net/curl_handles.h"

namespace wf::net {

void ensure_curl_initialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class HttpClient::Handle {
public:
    CurlEasy easy;
};

namespace {

// What the C callbacks share with get(). Callbacks never let an exception out: a throwing user
// callback stops the transfer and its text becomes the error.
struct Transfer {
    CURL* curl = nullptr;
    const HttpClient::HeadCallback* on_head = nullptr;
    const HttpClient::BodyCallback* on_body = nullptr;
    bool follows_redirects = false;
    bool location_seen = false;  // in the header block being received
    std::optional<ResponseHead> head;
    bool stopped_by_caller = false;
    std::string callback_failure;

    ResponseHead read_head() const {
        ResponseHead result;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length >= 0)
            result.content_length = static_cast<uint64_t>(length);
        char* type = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            result.content_type = type;
        return result;
    }

    // Hands the head over once; false stops the transfer.
    bool deliver_head() {
        if (head) return true;
        head = read_head();
        return call([&] { return !*on_head || (*on_head)(*head); });
    }

    bool deliver_body(std::string_view chunk) {
        return call([&] { return !*on_body || (*on_body)(chunk); });
    }

    template <typename Fn>
    bool call(Fn&& fn) {
        try {
            if (fn()) return true;
            stopped_by_caller = true;
        } catch (const std::exception& error) {
            callback_failure = error.what();
        } catch (...) {
            callback_failure = "unknown failure in a transfer callback";
        }
        return false;
    }
};

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The head goes out as soon as the final response's header block ends, so that a response whose
// body then fails is still known as a response. Interim (1xx) answers and redirects that libcurl
// is about to follow are not final, and neither is a block without a status: a proxy's answer
// to CONNECT, should one ever come through, leaves the response's status at 0.
size_t read_header(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        transfer->location_seen = false;
    } else if (starts_with_ignoring_case(line, "location:")) {
        transfer->location_seen = true;
    } else if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
        if (status == 0) return bytes;
        const bool interim = status >= 100 && status < 200;
        const bool redirected = transfer->follows_redirects && transfer->location_seen &&
                                status >= 300 && status < 400 && status != 304;
        if (!interim && !redirected && !transfer->deliver_head()) return 0;
    }
    return bytes;
}

size_t write_body(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (!transfer->deliver_head()) return CURL_WRITEFUNC_ERROR;
    if (bytes == 0) return 0;
    if (!transfer->deliver_body(std::string_view(data, bytes))) return CURL_WRITEFUNC_ERROR;
    return bytes;
}

long as_millis(std::chrono::milliseconds value) {
    return static_cast<long>(value.count());
}

Status set_options(CURL* curl, const HttpRequest& request, const CurlHeaderList& headers,
                   Transfer& transfer, char* error_buffer) {
    CURLcode code = CURLE_OK;
    auto set = [&code](CURLcode result) {
        if (code == CURLE_OK) code = result;
    };
    set(curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer));
    set(curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str()));
    set(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    // Worker threads must not get SIGALRM or SIGPIPE from the resolver or the socket.
    set(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    // The proxy's answer to CONNECT (https_proxy) belongs to the tunnel, not to the response.
    set(curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
    set(curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L));
    set(curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get()));
    set(curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, as_millis(request.total_timeout)));
    set(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, as_millis(request.connect_timeout)));
    if (request.max_redirects > 0) {
        set(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
        set(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.max_redirects));
    }
    if (!request.trusted_certificates_pem.empty()) {
        curl_blob blob{const_cast<char*>(request.trusted_certificates_pem.data()),
                       request.trusted_certificates_pem.size(), CURL_BLOB_COPY};
        set(curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob));
    }
    if (request.low_speed_bytes > 0 && request.low_speed_time.count() > 0) {
        set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, request.low_speed_bytes));
        set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                             static_cast<long>(request.low_speed_time.count())));
    }
    if (request.receive_buffer_size > 0)
        set(curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, request.receive_buffer_size));
    set(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body));
    set(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer));
    set(curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, read_header));
    set(curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer));
    if (code != CURLE_OK) return make_error(curl_easy_strerror(code));
    return {};
}

}  // namespace

HttpClient::HttpClient() : handle_(std::make_unique<Handle>()) {}

HttpClient::~HttpClient() = default;

Result<ResponseHead> HttpClient::get(const HttpRequest& request, const HeadCallback& on_head,
                                     const BodyCallback& on_body) {
    CURL* curl = handle_->easy.get();
    if (!curl) return make_error("could not create an HTTP client");
    // Each request starts from the defaults; the connection cache survives the reset.
    curl_easy_reset(curl);

    CurlHeaderList headers;
    for (const auto& [name, value] : request.headers)
        if (!headers.append(name + ": " + value)) return make_error("out of memory");

    Transfer transfer;
    transfer.curl = curl;
    transfer.on_head = &on_head;
    transfer.on_body = &on_body;
    transfer.follows_redirects = request.max_redirects > 0;
    char error_buffer[CURL_ERROR_SIZE] = {};
    WF_TRY(set_options(curl, request, headers, transfer, error_buffer));

    const CURLcode code = curl_easy_perform(curl);
    // An empty body never reaches the write callback: its head goes out here.
    if (code == CURLE_OK) (void)transfer.deliver_head();
    if (transfer.stopped_by_caller) return make_error(std::string(kAbortedByCallerText));
    if (!transfer.callback_failure.empty()) return make_error(transfer.callback_failure);
    if (code != CURLE_OK)
        return make_error(error_buffer[0] != '\0' ? std::string(error_buffer)
                                                  : std::string(curl_easy_strerror(code)));
    // libcurl resolves a redirect's target only once the transfer is done.
    char* redirect = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        transfer.head->redirect_url = redirect;
    return *transfer.head;
}

Result<Response> HttpClient::get_all(const HttpRequest& request) {
    std::string body;
    ResponseHead head = WF_TRY(get(request, HeadCallback{}, [&body](std::string_view chunk) {
        body.append(chunk);
        return true;
    }));
    return Response{std::move(head), std::move(body)};
}

}  // namespace wf::net
