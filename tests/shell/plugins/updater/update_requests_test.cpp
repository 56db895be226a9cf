/*
 * Checks the network side of an update against local HTTPS servers: where request headers may go,
 * which redirects are followed, and which downloads are kept. The request tests use a policy that
 * ties the credential to the origin of one server and record what each server received. The
 * download tests sign a package with a fresh key, serve it or something different, and then look
 * at the error and at the updates folder. A refused package must leave that folder empty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/plugins/updater/https_test_server.h"
#include "shell/plugins/updater/test_signing.h"
#include "shell/plugins/updater/update_download.h"
#include "shell/plugins/updater/update_transfer.h"
#include "shell/plugins/updater/update_url.h"
#include "support/temp_folder.h"

namespace wf::updater {
namespace {

using test::HttpsTestServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const HeaderList kCredential = {{"Authorization", "Basic dXNlcjpwYXNz"}};

// Makes the given server the origin that may receive the credential, and trusts the test
// certificate for the connection.
UpdateRequestPolicy policy_for(const HttpsTestServer& endpoint) {
    return {*origin_of(endpoint.url("/")), kCredential, test::read_test_file("update-ca.pem")};
}

// Fetches with a new client each time and collects the body from its chunks. On a failure WF_TRY
// returns the error, and the part of the body received so far is dropped.
Result<std::string> fetch(const std::string& url, const UpdateRequestPolicy& policy) {
    net::HttpClient client;
    std::string body;
    WF_TRY(fetch_for_update(client, url, policy, {}, [&](std::string_view chunk) {
        body += chunk;
        return true;
    }));
    return body;
}

TEST(UpdateUrl, SendsHeadersOnlyToTheEndpointOriginOverHttps) {
    const std::string endpoint = *origin_of("https://Updates.Example.com/stable/latest.json");
    // The origin has the host in lower case and the default port written out, so different
    // spellings of one address compare equal.
    EXPECT_EQ(endpoint, "https://updates.example.com:443");
    struct Case {
        const char* url;
        bool allowed;
        bool headers;
    };
    // The headers need the same host and the same port. A host that merely begins with the
    // endpoint's name is a different origin, and so is port 8443. Anything but https is refused
    // altogether.
    const Case cases[] = {
        {"https://updates.example.com/pkg.tar.gz", true, true},
        {"https://UPDATES.example.com:443/pkg.tar.gz", true, true},
        {"https://updates.example.com:8443/pkg.tar.gz", true, false},
        {"https://cdn.example.com/pkg.tar.gz", true, false},
        {"https://updates.example.com.evil.test/pkg", true, false},
        {"http://updates.example.com/pkg.tar.gz", false, false},
        {"ftp://updates.example.com/pkg.tar.gz", false, false},
        {"updates.example.com/pkg.tar.gz", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Result<RequestTarget> target = request_target(c.url, endpoint);
        ASSERT_EQ(target.ok(), c.allowed);
        // A refused URL has no target to look at, so the third column means nothing in those rows.
        if (target.ok()) {
            EXPECT_EQ(target->send_headers, c.headers);
        }
    }
}

TEST(UpdateRequests, KeepTheCredentialAtTheEndpointOriginAcrossRedirects) {
    HttpsTestServer endpoint;
    HttpsTestServer elsewhere;
    // The first hop is a path on the same server and the second leads to the other server. One
    // fetch thus covers a redirect that keeps the credential and one that must drop it.
    endpoint.server().Get("/moved",
                          [&](const httplib::Request& request, httplib::Response& response) {
                              endpoint.record(request);
                              response.set_redirect("/stable/latest.json");
                          });
    endpoint.server().Get("/stable/latest.json",
                          [&](const httplib::Request& request, httplib::Response& response) {
                              endpoint.record(request);
                              response.set_redirect(elsewhere.url("/latest.json"));
                          });
    endpoint.server().Get("/to-http",
                          [&](const httplib::Request& request, httplib::Response& response) {
                              endpoint.record(request);
                              // The error expected below names the https rule, which shows that
                              // the scheme stops this redirect and not a failed connection.
                              response.set_redirect("http://127.0.0.1:1/latest.json");
                          });
    endpoint.server().Get("/locked",
                          [&](const httplib::Request& request, httplib::Response& response) {
                              endpoint.record(request);
                              response.status = 401;
                          });
    elsewhere.server().Get("/latest.json",
                           [&](const httplib::Request& request, httplib::Response& response) {
                               elsewhere.record(request);
                               response.set_content("{\"version\":\"1.6.0\"}", "application/json");
                           });
    const UpdateRequestPolicy policy = policy_for(endpoint);

    Result<std::string> body = fetch(endpoint.url("/moved"), policy);
    ASSERT_TRUE(body.ok()) << body.error_text();
    EXPECT_EQ(*body, "{\"version\":\"1.6.0\"}");
    // Checked before the later fetches, because their handlers record requests at the endpoint
    // too. The two entries belong to /moved and /stable/latest.json.
    EXPECT_THAT(endpoint.authorizations(), ElementsAre("Basic dXNlcjpwYXNz", "Basic dXNlcjpwYXNz"));
    // The dash is what the server records for a request without an Authorization header.
    EXPECT_THAT(elsewhere.authorizations(), ElementsAre("-"));

    Result<std::string> refused = fetch(endpoint.url("/to-http"), policy);
    ASSERT_FALSE(refused.ok());
    EXPECT_THAT(refused.error_text(), HasSubstr("https only"));

    Result<std::string> locked = fetch(endpoint.url("/locked"), policy);
    ASSERT_FALSE(locked.ok());
    EXPECT_EQ(locked.error_text(), "401 Unauthorized");

    // Without the test certificate the system store decides, and it does not know it.
    UpdateRequestPolicy untrusted = policy;
    untrusted.trusted_certificates_pem.clear();
    EXPECT_FALSE(fetch(endpoint.url("/stable/latest.json"), untrusted).ok());
}

TEST(UpdateDownload, KeepsOnlyVerifiedPackages) {
    HttpsTestServer host;
    wf::test::TempFolder folder;
    const test::TestKey key = test::TestKey::generate(7);
    const MinisignPublicKey public_key = *parse_public_key(key.public_key_setting());
    const std::string package(300 * 1024, 'p');
    // The handler reads this variable by reference at each request, so the test can change what
    // the same URL delivers while the signature stays that of the original package.
    std::string served = package;
    host.server().Get("/package.tar.gz",
                      [&](const httplib::Request& request, httplib::Response& response) {
                          host.record(request);
                          response.set_content(served, "application/gzip");
                      });
    Release release;
    release.version = "1.6.0";
    release.url = host.url("/package.tar.gz");
    release.signature = key.sign(package, true);
    // The test does not create this folder. is_empty throws for a missing path, so the checks rely
    // on the download having created it.
    const std::filesystem::path updates = folder.path() / "updates";

    std::vector<std::string> events;
    Result<std::filesystem::path> kept = download_verified_package(
        release, public_key, policy_for(host), updates,
        [&](OrderedJson message) { events.push_back(message.at("event").get<std::string>()); });
    ASSERT_TRUE(kept.ok()) << kept.error_text();
    EXPECT_EQ(kept->filename(), "wrenfold-1.6.0.tar.gz");
    EXPECT_EQ(std::filesystem::file_size(*kept), package.size());
    // Only the first and the last event are fixed; how many progress events lie between them is
    // left open.
    EXPECT_EQ(events.front(), "Started");
    EXPECT_EQ(events.back(), "Finished");
    EXPECT_THAT(host.authorizations(), ElementsAre("Basic dXNlcjpwYXNz"));
    // The accepted package has to go before the folder can show that the refused ones left
    // nothing.
    std::filesystem::remove(*kept);

    // One byte less and one byte more than what was signed: both arrive completely, so only the
    // signature check can refuse them.
    for (std::string tampered : {package.substr(0, package.size() - 1), package + "x"}) {
        served = tampered;
        Result<std::filesystem::path> refused =
            download_verified_package(release, public_key, policy_for(host), updates, {});
        ASSERT_FALSE(refused.ok());
        EXPECT_THAT(refused.error_text(), HasSubstr("signature could not be verified"));
        EXPECT_TRUE(std::filesystem::is_empty(updates)) << "a refused package was left behind";
    }
}

TEST(UpdateDownload, RefusesAPackageLargerThanTheLimitWhileItDownloads) {
    // Before the server: its thread may still be sending the refused body when the test ends, and
    // the server is stopped (its threads joined) before the package goes.
    const std::string package(300 * 1024, 'p');
    HttpsTestServer host;
    wf::test::TempFolder folder;
    const test::TestKey key = test::TestKey::generate(7);
    host.server().Get("/sized.tar.gz", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(package, "application/gzip");
    });
    // Without a length: the limit holds on the bytes as they come.
    host.server().Get(
        "/streamed.tar.gz", [&](const httplib::Request&, httplib::Response& response) {
            // The package goes out in pieces of 16384 bytes. Sixteen of them make exactly the
            // limit of 262144, so the seventeenth crosses it, before the 307200 bytes are through.
            response.set_chunked_content_provider(
                "application/gzip", [&](size_t offset, httplib::DataSink& sink) {
                    if (offset >= package.size()) {
                        sink.done();
                        return true;
                    }
                    // The result of the write is handed back, so the provider stops when the
                    // client has closed the connection.
                    return sink.write(package.data() + offset,
                                      std::min<size_t>(16384, package.size() - offset));
                });
        });
    const std::filesystem::path updates = folder.path() / "updates";
    for (const char* path : {"/sized.tar.gz", "/streamed.tar.gz"}) {
        SCOPED_TRACE(path);
        Release release;
        release.version = "1.6.0";
        release.url = host.url(path);
        // The signature fits the full package, so the size is the only reason left to refuse it.
        release.signature = key.sign(package, true);
        Result<std::filesystem::path> refused =
            download_verified_package(release, *parse_public_key(key.public_key_setting()),
                                      policy_for(host), updates, {}, 256 * 1024);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error_text(),
                  "Failed to download the update: the package is larger than 262144 bytes");
        EXPECT_TRUE(std::filesystem::is_empty(updates)) << "a refused package was left behind";
    }
}

TEST(UpdateDownload, TheDefaultLimitRefusesUpFrontOnlyALengthPastIt) {
    // Each response declares its length and then ends after a first chunk: whether the download
    // began is all that counts here.
    const std::string first_chunk(64 * 1024, 'p');
    HttpsTestServer host;
    wf::test::TempFolder folder;
    const test::TestKey key = test::TestKey::generate(7);
    host.server().Get(
        R"(/declared/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
            response.set_content_provider(std::stoull(request.matches[1].str()), "application/gzip",
                                          [&](size_t, size_t, httplib::DataSink& sink) {
                                              sink.write(first_chunk.data(), first_chunk.size());
                                              // Returning false ends the response after 64 KiB,
                                              // long before the declared length is reached.
                                              return false;
                                          });
        });
    const std::filesystem::path updates = folder.path() / "updates";
    // The limit itself and one byte more. The first must begin and then fail for its missing
    // bytes, while the second must be refused before a Started event is sent.
    for (const uint64_t declared : {kMaxPackageSize, kMaxPackageSize + 1}) {
        SCOPED_TRACE(declared);
        Release release;
        release.version = "1.6.0";
        release.url = host.url("/declared/" + std::to_string(declared));
        release.signature = key.sign(first_chunk, true);
        std::vector<OrderedJson> started;
        Result<std::filesystem::path> cut_short =
            download_verified_package(release, *parse_public_key(key.public_key_setting()),
                                      policy_for(host), updates, [&](OrderedJson message) {
                                          // Collects just the data of the Started events, so the
                                          // length of the list shows whether the download began.
                                          if (message.at("event") == "Started")
                                              started.push_back(message.at("data"));
                                      });
        ASSERT_FALSE(cut_short.ok());
        if (declared == kMaxPackageSize) {
            // The download still fails, as the body is incomplete, but the error must not blame
            // the size.
            EXPECT_THAT(cut_short.error_text(), Not(HasSubstr("larger than")));
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0].at("contentLength"), declared);
        } else {
            EXPECT_EQ(cut_short.error_text(),
                      "Failed to download the update: the package is larger than 512 MiB");
            EXPECT_TRUE(started.empty());
        }
        EXPECT_TRUE(std::filesystem::is_empty(updates)) << "a refused package was left behind";
    }
}

TEST(UpdateDownload, TakesOnlyTheFileTheSignatureNames) {
    HttpsTestServer host;
    wf::test::TempFolder folder;
    const test::TestKey key = test::TestKey::generate(7);
    const std::string package = "package bytes";
    // Any name under /stable/ delivers the same bytes, so the signature over the content holds in
    // each case and only the file name in the trusted comment decides.
    host.server().Get(R"(/stable/(.+))", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(package, "application/gzip");
    });
    const std::filesystem::path updates = folder.path() / "updates";
    struct Case {
        const char* path;
        const char* trusted_comment;
        const char* error;  // empty: taken
    };
    // The name in the comment is compared with the last segment of the URL's path after decoding
    // and without the query: wrenfold%209.tar.gz?token=1 matches "wrenfold 9.tar.gz". A comment
    // without a file field is accepted, whereas an empty file field names nothing and is refused.
    const Case cases[] = {
        {"/stable/wrenfold-9.9.9-linux-x86_64.tar.gz",
         "timestamp:1700000000\tfile:wrenfold-9.9.9-linux-x86_64.tar.gz\thashed", ""},
        {"/stable/wrenfold%209.tar.gz?token=1", "timestamp:1\tfile:wrenfold 9.tar.gz", ""},
        // A signer may write no file name.
        {"/stable/wrenfold-9.9.9-linux-x86_64.tar.gz", "timestamp:1700000000", ""},
        // The package of an older release offered as a new one.
        {"/stable/wrenfold-9.9.9-linux-x86_64.tar.gz",
         "timestamp:1700000000\tfile:wrenfold-1.4.0-linux-x86_64.tar.gz\thashed",
         "The update's signature is for wrenfold-1.4.0-linux-x86_64.tar.gz, not for "
         "wrenfold-9.9.9-linux-x86_64.tar.gz"},
        {"/stable/wrenfold-9.9.9-linux-x86_64.tar.gz", "timestamp:1\tfile:",
         "The update's signature is for , not for wrenfold-9.9.9-linux-x86_64.tar.gz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Release release;
        release.version = "9.9.9";
        release.url = host.url(c.path);
        release.signature = key.sign(package, true, c.trusted_comment);
        Result<std::filesystem::path> kept = download_verified_package(
            release, *parse_public_key(key.public_key_setting()), policy_for(host), updates, {});
        if (*c.error == '\0') {
            EXPECT_TRUE(kept.ok()) << kept.error_text();
            // Removed so that the check at the end of the loop holds for accepted packages too,
            // and the next case starts with an empty folder.
            if (kept.ok()) std::filesystem::remove(*kept);
        } else {
            ASSERT_FALSE(kept.ok());
            EXPECT_EQ(kept.error_text(), c.error);
        }
        EXPECT_TRUE(std::filesystem::is_empty(updates));
    }
}

TEST(UpdateUrl, NamesThePackageFileByThePathsLastSegment) {
    // The path is split before it is decoded, so %2F does not start a new segment and b%2Fc.tar.gz
    // gives "b/c.tar.gz". A name found this way can therefore contain a slash. The query and the
    // fragment do not count, even when they look like a file name.
    const std::pair<const char*, const char*> cases[] = {
        {"https://host/stable/wrenfold-1.6.0-linux-x86_64.tar.gz",
         "wrenfold-1.6.0-linux-x86_64.tar.gz"},
        {"https://host/a/b.tar.gz?file=c.tar.gz#d", "b.tar.gz"},
        {"https://host/a/b%20c.tar.gz", "b c.tar.gz"},
        {"https://host/a/b%2Fc.tar.gz", "b/c.tar.gz"},
    };
    for (const auto& [url, name] : cases) {
        Result<std::string> found = file_name_of(url);
        ASSERT_TRUE(found.ok()) << url;
        EXPECT_EQ(*found, name);
    }
    // A path that ends in a slash, or no path at all, has no last segment to name the file, and
    // that is a failure and not an empty name.
    EXPECT_FALSE(file_name_of("https://host/stable/").ok());
    EXPECT_FALSE(file_name_of("https://host").ok());
}

}  // namespace
}  // namespace wf::updater
