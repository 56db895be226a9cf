/*
 * Checks which release manifests lead to an offered update, and how versions are ordered for that
 * decision. Manifests are built as JSON text and passed to newer_release together with a target
 * and a fixed running version. The answer has two layers: a failure for a manifest that cannot be
 * used, and otherwise an optional that is empty when nothing newer is offered. The ordering test
 * calls the parser and the comparison directly.
 */
#include "shell/plugins/updater/release_manifest.h"

#include <gtest/gtest.h>

namespace wf::updater {
namespace {

const SemVer kRunning{1, 5, 1, ""};

// The arguments are pasted into the JSON without escaping, so they must not contain quotes or
// backslashes. The defaults form a valid release for linux-x86_64, so that a case replaces only
// the part it is about.
std::string manifest(const std::string& version,
                     const std::string& url = "https://updates.example/p.tar.gz",
                     const std::string& target = "linux-x86_64") {
    return R"({"version":")" + version + R"(","notes":"Fixes","pub_date":"2026-01-02T03:04:05Z",)" +
           R"("platforms":{")" + target + R"(":{"url":")" + url + R"(","signature":"c2ln"}}})";
}

TEST(ReleaseManifest, OffersOnlyNewerValidReleasesForThisTarget) {
    struct Case {
        const char* name;
        std::string text;
        const char* offered;  // the version offered, "" for none, nullptr for a failure
    };
    // A malformed version such as 1.6 is a failure and not merely "nothing newer". Build metadata
    // does not make a version newer, so 1.5.1+build is not offered over 1.5.1, yet it stays in the
    // text of an offered 1.5.2+linux.7. 1.5.1-rc1 comes before 1.5.1 and is not offered either.
    const Case cases[] = {
        {"newer", manifest("1.6.0"), "1.6.0"},
        {"newer patch", manifest("1.5.2"), "1.5.2"},
        {"newer with build metadata", manifest("1.5.2+linux.7"), "1.5.2+linux.7"},
        {"pre-release of a newer version", manifest("1.6.0-rc.1"), "1.6.0-rc.1"},
        {"equal", manifest("1.5.1"), ""},
        {"older", manifest("1.4.9"), ""},
        {"pre-release of the running version", manifest("1.5.1-rc1"), ""},
        {"equal apart from build metadata", manifest("1.5.1+build"), ""},
        {"prefixed with v", manifest("v1.6.0"), nullptr},
        {"two pieces", manifest("1.6"), nullptr},
        {"leading zero", manifest("1.06.0"), nullptr},
        {"missing target", manifest("1.6.0", "https://u.example/p", "windows-x86_64"), nullptr},
        {"http package URL", manifest("1.6.0", "http://updates.example/p.tar.gz"), nullptr},
        {"package URL not a URL", manifest("1.6.0", "updates"), nullptr},
        {"not JSON", "<html>502</html>", nullptr},
        {"JSON but not an object", "[1,2]", nullptr},
        {"no version", R"({"platforms":{}})", nullptr},
        {"version not a text", R"({"version":160,"platforms":{}})", nullptr},
        {"platform without signature",
         R"({"version":"1.6.0","platforms":{"linux-x86_64":{"url":"https://a.example/p"}}})",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::optional<Release>> release = newer_release(c.text, "linux-x86_64", kRunning);
        // The null pointer has to be handled first, because the comparison at the end of the loop
        // reads the text.
        if (!c.offered) {
            EXPECT_FALSE(release.ok());
            continue;
        }
        ASSERT_TRUE(release.ok()) << release.error_text();
        EXPECT_EQ(release->has_value() ? (*release)->version : "", c.offered);
    }

    Result<std::optional<Release>> found =
        newer_release(manifest("1.6.0"), "linux-x86_64", kRunning);
    // Both layers are asserted, since the lines below dereference the optional as well as the
    // result.
    ASSERT_TRUE(found.ok() && found->has_value());
    EXPECT_EQ((*found)->notes, "Fixes");
    EXPECT_EQ((*found)->pub_date, "2026-01-02T03:04:05Z");
    EXPECT_EQ((*found)->url, "https://updates.example/p.tar.gz");
    EXPECT_EQ((*found)->signature, "c2ln");
}

TEST(ReleaseManifest, OrdersVersionsAsSemanticVersioningDoes) {
    // Neighbours differ by one rule each: alpha.1 is below alpha.beta because numeric identifiers
    // rank below words, and beta.2 is below beta.11 because numbers compare by value, as 1.2.0 and
    // 1.10.0 do.
    const char* ascending[] = {"1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                               "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
                               "1.0.1",        "1.2.0",         "1.10.0",           "2.0.0"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        SCOPED_TRACE(std::string(ascending[i]) + " < " + ascending[i + 1]);
        // Both directions are checked, so a comparison that gives the same sign whichever way
        // round it is called fails.
        EXPECT_LT(compare(*parse_semver(ascending[i]), *parse_semver(ascending[i + 1])), 0);
        EXPECT_GT(compare(*parse_semver(ascending[i + 1]), *parse_semver(ascending[i])), 0);
    }
    EXPECT_EQ(compare(*parse_semver("1.5.1+a"), *parse_semver("1.5.1+b")), 0);
}

}  // namespace
}  // namespace wf::updater
