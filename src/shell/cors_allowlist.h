#pragma once
// The service hosts the page may call from the app's origin, as web-view allow-list patterns.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

// "http://127.0.0.1:8765/api" -> "http://127.0.0.1/*". The web view's patterns never match when
// they carry a port, so the port is left out; none for an address that is not http or https.
std::optional<std::string> cors_pattern(std::string_view base_url);

// The patterns of the compiled service addresses (catalogue, images, identity provider, site,
// support and the analytics client's API host), each once.
std::vector<std::string> service_cors_allowlist();

}  // namespace wf
