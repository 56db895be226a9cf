/*
 * Fetches the notices document with one GET and emits it as an event. The clock gives the
 * cache-busting query, HttpClient streams head and body into locals, and the outcome is then
 * sorted by how far the transfer came: no head, a status outside 200 to 299, a broken body,
 * invalid JSON, or a document to emit. Each failure gets its own prefix and returns before the
 * emit.
 */
#include "notices/application_updates.h"

#include "json/token_stream.h"
#include "net/http_client.h"
#include "net/text_decoding.h"

namespace wf {
namespace {

// Redirects are followed like any HTTP client's default would.
constexpr long kMaxRedirects = 10;

net::HttpRequest notices_request(std::string url, std::chrono::milliseconds time_limit) {
    net::HttpRequest request;
    request.url = std::move(url);
    request.headers = {
        {"Cache-Control", "no-cache, no-store, must-revalidate"},
        {"Pragma", "no-cache"},
        {"Expires", "0"},
    };
    request.total_timeout = time_limit;
    // A limit above 0 makes the client follow redirects; at 0 a 3xx answer would come back itself
    // and fail the status test below.
    request.max_redirects = kMaxRedirects;
    return request;
}

// One JSON document of any kind; the error carries the parser's message.
Result<Json> parse_document(const std::string& body) {
    // Run first for its error message: the parse below has exceptions switched off and can only
    // say that the document was discarded.
    WF_TRY(with_prefix(json::tokenize_text(body), "error decoding response body: "));
    Json document = Json::parse(body, nullptr, false);
    if (document.is_discarded()) return make_error("error decoding response body");
    return document;
}

}  // namespace

std::string notices_url(std::string_view site_base, uint64_t seconds) {
    if (site_base.ends_with('/')) site_base.remove_suffix(1);
    return std::string(site_base) + "/notifications?_=" + std::to_string(seconds);
}

Status get_application_updates(EventHub& events, std::string_view site_base,
                               const NoticesFetchOptions& options) {
    const auto since_epoch = options.clock().time_since_epoch();
    // Tested before the cast to seconds, which rounds toward zero: half a second before 1970 would
    // otherwise pass as 0.
    if (since_epoch.count() < 0) return make_error("System time is before Unix epoch.");
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();

    net::HttpClient client;
    // Kept apart from `fetched`, which holds only an error when the body breaks off after the
    // headers. The head tells that case from a server that gave no response.
    std::optional<net::ResponseHead> head;
    std::string body;
    Result<net::ResponseHead> fetched = client.get(
        notices_request(notices_url(site_base, static_cast<uint64_t>(seconds)), options.time_limit),
        [&head](const net::ResponseHead& received) {
            head = received;
            return true;
        },
        [&body](std::string_view chunk) {
            body.append(chunk);
            return true;
        });
    if (!head) return make_error("HTTP request failed: " + fetched.error_text());

    if (head->status < 200 || head->status > 299) {
        // A body that could not be read whole is reported as empty.
        const std::string text = fetched.ok() ? net::decode_text(body, head->content_type) : "";
        return make_error("HTTP request failed with status " +
                          net::status_with_reason(head->status) + ": " + text);
    }
    // The status was good but the body may have been cut short; that error is reported under the
    // same prefix as bad JSON.
    WF_TRY(with_prefix(std::move(fetched), "Failed to parse JSON: "));
    const Json document = WF_TRY(with_prefix(parse_document(body), "Failed to parse JSON: "));
    return with_prefix(events.emit(kApplicationUpdateEvent.name(), document),
                       "Failed to emit event: ");
}

}  // namespace wf
