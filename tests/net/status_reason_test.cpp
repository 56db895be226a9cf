/*
 * Checks that status_with_reason joins a code to its own fixed phrase, and gives one shared
 * placeholder to codes without a phrase, be they inside a usual range, like 299, or far outside,
 * like 999.
 */
#include <gtest/gtest.h>

#include "net/http_client.h"

namespace wf::net {
namespace {

TEST(StatusWithReason, KnownAndUnknownCodes) {
    const std::pair<long, std::string> cases[] = {
        {200, "200 OK"},
        {203, "203 Non Authoritative Information"},
        {404, "404 Not Found"},
        {418, "418 I'm a teapot"},
        {503, "503 Service Unavailable"},
        {511, "511 Network Authentication Required"},
        {299, "299 <unknown status code>"},
        {599, "599 <unknown status code>"},
        {100, "100 Continue"},
        {999, "999 <unknown status code>"},
    };
    for (const auto& [status, text] : cases) EXPECT_EQ(status_with_reason(status), text) << status;
}

}  // namespace
}  // namespace wf::net
