/*
 * Checks how service base addresses become CORS patterns, and that the compiled list repeats none.
 */
#include <gtest/gtest.h>

#include "shell/cors_allowlist.h"

namespace wf {
namespace {

TEST(CorsAllowlist, PatternsLeaveThePortOut) {
    // User info, port, path and query are dropped, while the brackets of an IPv6 host stay. Other
    // schemes, a missing scheme or an empty host give no pattern.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"http://127.0.0.1:8765/api", "http://127.0.0.1/*"},
        {"https://api.example.com", "https://api.example.com/*"},
        {"https://user:pw@cdn.example.com:443/images?x#y", "https://cdn.example.com/*"},
        {"http://[::1]:8765/idp", "http://[::1]/*"},
        {"ftp://files.example.com", std::nullopt},
        {"127.0.0.1:8765", std::nullopt},
        {"http://", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [base, pattern] : cases) EXPECT_EQ(cors_pattern(base), pattern) << base;
}

TEST(CorsAllowlist, CompiledServicesAppearOnce) {
    // The committed settings point every service at one local host.
    const std::vector<std::string> patterns = service_cors_allowlist();
    // An empty list would let the loops below pass without comparing anything.
    ASSERT_FALSE(patterns.empty());
    for (size_t i = 0; i < patterns.size(); ++i)
        for (size_t j = i + 1; j < patterns.size(); ++j) EXPECT_NE(patterns[i], patterns[j]);
}

}  // namespace
}  // namespace wf
