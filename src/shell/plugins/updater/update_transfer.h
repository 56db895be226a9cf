#pragma once
// GET requests of the updater: https only, redirects followed here one hop at a time so that
// each target is checked, and the request headers sent only to the endpoint's own origin.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"
#include "net/http_client.h"

namespace wf::updater {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct UpdateRequestPolicy {
    std::string endpoint_origin;           // from origin_of(endpoint)
    HeaderList headers;                    // sent only to endpoint_origin
    std::string trusted_certificates_pem;  // empty: the system store
};

// Fetches `url`, following up to five redirects; any status but 200 fails with its status line
// ("401 Unauthorized"). `on_body` receives the body of the final response; returning false
// stops the transfer.
Result<net::ResponseHead> fetch_for_update(
    net::HttpClient& client, const std::string& url, const UpdateRequestPolicy& policy,
    const std::function<bool(const net::ResponseHead&)>& on_head,
    const net::HttpClient::BodyCallback& on_body);

}  // namespace wf::updater
