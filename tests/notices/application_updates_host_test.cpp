// get_application_updates end to end: wrenfold-host pointed at a loopback site.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json/json.h"
#include "support/host_process.h"
#include "support/loopback_http_server.h"

namespace wf {
namespace {

// Covers the order of the host's output: the event line carrying the document comes before the
// reply line with the command's id.
TEST(NoticesHost, EmitsTheDocumentThenAnswersNull) {
    test::LoopbackHttpServer site(
        [](const test::RecordedRequest& request, test::ResponseWriter& out) {
            // The prefix ties the answer to the exact path, so a base with an extra path gets the
            // 404 below.
            if (request.target.starts_with("/notifications?_="))
                out.write(test::http_response(200, "OK", {{"Content-Type", "application/json"}},
                                              R"({"notifications":[{"title":"Hello"}]})"));
            else
                out.write(test::http_response(404, "Not Found", {}, "missing"));
        });
    const test::HostRun ok = test::run_host(WF_HOST_PATH, {"--site-base", site.url()}, {},
                                            {R"({"id":1,"cmd":"get_application_updates"})"});
    EXPECT_EQ(ok.exit_code, 0) << ok.error_output;
    ASSERT_EQ(ok.output_lines.size(), 2u) << ok.error_output;
    // Both sides are parsed, so spacing and key order in the host's output do not matter.
    EXPECT_EQ(Json::parse(ok.output_lines[0]), Json::parse(R"({"event":"application-update",
                              "payload":{"notifications":[{"title":"Hello"}]}})"));
    EXPECT_EQ(Json::parse(ok.output_lines[1]), Json::parse(R"({"id":1,"ok":true,"value":null})"));

    // The base now ends in /elsewhere, so the requested path no longer starts with /notifications
    // and the site answers 404.
    const test::HostRun missing =
        test::run_host(WF_HOST_PATH, {"--site-base", site.url("/elsewhere")}, {},
                       {R"({"id":2,"cmd":"get_application_updates","args":{}})"});
    // A single line means that no event was emitted before the error reply, which carries id 2 and
    // the body text "missing".
    ASSERT_EQ(missing.output_lines.size(), 1u) << missing.error_output;
    EXPECT_EQ(Json::parse(missing.output_lines[0]), Json::parse(R"({"id":2,"ok":false,
                  "error":"HTTP request failed with status 404 Not Found: missing"})"));
}

}  // namespace
}  // namespace wf
