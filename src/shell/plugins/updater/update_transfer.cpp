/*
 * Runs a GET as a chain of single requests, one per hop, until a response is neither a redirect
 * nor a failure. Each hop's address passes through request_target, which refuses it or decides
 * whether the headers go along. The caller's callbacks see only a response with status 200.
 */
#include "shell/plugins/updater/update_transfer.h"

#include <chrono>

#include "shell/plugins/updater/update_url.h"

namespace wf::updater {
namespace {

constexpr int kMaxRedirects = 5;

bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

Result<net::ResponseHead> fetch_for_update(
    net::HttpClient& client, const std::string& url, const UpdateRequestPolicy& policy,
    const std::function<bool(const net::ResponseHead&)>& on_head,
    const net::HttpClient::BodyCallback& on_body) {
    std::string next = url;
    // Hop 0 is the original address and hops 1 to 5 are redirects, so at most six requests go out.
    // A redirect in answer to the sixth ends the loop with the error below.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        RequestTarget target = WF_TRY(request_target(next, policy.endpoint_origin));
        net::HttpRequest request;
        request.url = target.url;
        if (target.send_headers) request.headers = policy.headers;
        request.trusted_certificates_pem = policy.trusted_certificates_pem;
        request.connect_timeout = std::chrono::seconds(30);
        // A stalled server ends the transfer instead of holding the updater forever.
        request.low_speed_bytes = 1;
        request.low_speed_time = std::chrono::seconds(60);

        bool final_response = false;
        net::ResponseHead head = WF_TRY(client.get(
            request,
            [&](const net::ResponseHead& received) {
                // Redirects and failures are answered after the transfer; their bodies are dropped.
                if (received.status != 200) return true;
                // Opens the way for the body callback, which until then accepts chunks and
                // discards them.
                final_response = true;
                return !on_head || on_head(received);
            },
            [&](std::string_view chunk) { return !final_response || on_body(chunk); }));
        // A redirect status without a target falls through and is reported as a failed status.
        if (is_redirect(head.status) && !head.redirect_url.empty()) {
            next = head.redirect_url;
            continue;
        }
        if (head.status != 200) return make_error(net::status_with_reason(head.status));
        return head;
    }
    return make_error("too many redirects");
}

}  // namespace wf::updater
