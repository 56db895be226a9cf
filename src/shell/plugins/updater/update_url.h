#pragma once
// Addresses of update requests: only https is spoken, and the request headers (the update
// service's credential) go only to the endpoint's own origin.

#include <string>
#include <string_view>

#include "common/result.h"

namespace wf::updater {

bool is_https_url(std::string_view url);

// "https://host:port" in lower case with the port always given; an error for a URL that does
// not parse.
Result<std::string> origin_of(std::string_view url);

struct RequestTarget {
    std::string url;
    bool send_headers = false;
};

// Where a request to `url` (the first one or a redirect's target) may go: refused unless https;
// headers only when it has the endpoint's origin.
Result<RequestTarget> request_target(std::string_view url, std::string_view endpoint_origin);

}  // namespace wf::updater
