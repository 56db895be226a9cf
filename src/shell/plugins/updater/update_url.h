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

// The last segment of the URL's path, decoded ("wrenfold-1.6.0-linux-x86_64.tar.gz" of
// "https://host/stable/wrenfold-1.6.0-linux-x86_64.tar.gz?x=1"); an error when it has none.
Result<std::string> file_name_of(std::string_view url);

struct RequestTarget {
    std::string url;
    bool send_headers = false;
};

// Where a request to `url` (the first one or a redirect's target) may go: refused unless https;
// headers only when it has the endpoint's origin.
Result<RequestTarget> request_target(std::string_view url, std::string_view endpoint_origin);

}  // namespace wf::updater
