/*
 * Reduces the compiled service addresses to scheme and host, dropping user info, port and path,
 * and collects the resulting patterns without repeats.
 */
#include "shell/cors_allowlist.h"

#include <algorithm>

#include "config/build_settings.h"

namespace wf {

std::optional<std::string> cors_pattern(std::string_view base) {
    const size_t scheme_end = base.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;
    const std::string_view scheme = base.substr(0, scheme_end);
    if (scheme != "http" && scheme != "https") return std::nullopt;
    std::string_view host = base.substr(scheme_end + 3);
    // The path and query go first, so an '@' or ':' inside them is not mistaken for part of the
    // host.
    host = host.substr(0, host.find_first_of("/?#"));
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    // A bracketed IPv6 host is cut after its bracket, since its own colons would look like a port:
    // "[::1]:8080" becomes "[::1]".
    if (!host.empty() && host.front() == '[')
        host = host.substr(0, host.find(']') == std::string_view::npos ? 0 : host.find(']') + 1);
    else
        host = host.substr(0, host.find(':'));
    if (host.empty()) return std::nullopt;
    return std::string(scheme) + "://" + std::string(host) + "/*";
}

std::vector<std::string> service_cors_allowlist() {
    std::vector<std::string> patterns;
    for (const char* key : {"CATALOG_API_BASE", "IMAGES_BASE", "IDP_BASE", "SITE_BASE",
                            "SUPPORT_BASE", "ANALYTICS_API_HOST"}) {
        std::optional<std::string> pattern = cors_pattern(compiled_build_setting(key));
        // Addresses that differ only in port or path share one pattern.
        if (pattern && std::find(patterns.begin(), patterns.end(), *pattern) == patterns.end())
            patterns.push_back(*pattern);
    }
    return patterns;
}

}  // namespace wf
