/*
 * Drives download_asset_snapshot against a loopback server and a temporary data folder, and checks
 * its status, the lines it prints, the events it emits and the two files it leaves. The fixture's
 * run() makes one call and gathers the first three, while snapshot_text(), checksum_text() and
 * pair_matches() read the files. Tests steer the server through status_, body_ and the request's
 * path. Many begin with store_pair(), which also sets the count that new_requests() is measured
 * from. Tests that need a stall limit or calls in parallel build their own requests and capture
 * stdout around them.
 */
#include "library/snapshot/snapshot_download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

#include "fixed_app_paths.h"
#include "library/crypto/digest.h"
#include "library/snapshot/snapshot_storage.h"
#include "snapshot_test_support.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"
#include "support/text_lines.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::lines_of;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::string_view kCatalogue = R"([{"assetCode":"A1","tags":["oak"]}])";

class SnapshotDownloadTest : public testing::Test {
public:
    struct Outcome {
        Status status;
        std::vector<std::string> printed;
        std::vector<Json> events;
    };

    // The key is key_length bytes of value 9, so 31 spoils only the length. An empty url means the
    // server's own snapshot address.
    Outcome run(bool force, size_t key_length = 32, std::string url = "") {
        SnapshotRequest request{url.empty() ? server_.url("/snapshot.json") : url,
                                SecretBytes(std::vector<uint8_t>(key_length, 9)), force};
        Outcome outcome;
        // Only one stdout capture can be active in the process, so run() must not be called from
        // several threads or inside another capture.
        testing::internal::CaptureStdout();
        outcome.status =
            download_asset_snapshot(request, paths_, [&](const Json& payload) -> Status {
                // A failing emitter records nothing, so events holds only the payloads that were
                // accepted.
                if (!emit_failure_.ok()) return emit_failure_;
                outcome.events.push_back(payload);
                return {};
            });
        outcome.printed = lines_of(testing::internal::GetCapturedStdout());
        return outcome;
    }

    // A matching pair on disk, written by a first download.
    void store_pair() {
        ASSERT_TRUE(run(true).status.ok());
        // Counted after the first download, so that new_requests() leaves it out.
        requests_before_ = server_.requests().size();
    }
    size_t new_requests() const { return server_.requests().size() - requests_before_; }
    std::string snapshot_text() const { return test::read_file(snapshot_); }
    std::string checksum_text() const { return test::read_file(checksum_); }
    // The checksum covers the base64 text as it lies in the file, not the decoded bytes. Both
    // temporary strings live until the whole expression ends, so the span stays valid while it is
    // hashed.
    bool pair_matches() const {
        return sha256_hex(std::span<const uint8_t>(
                   reinterpret_cast<const uint8_t*>(snapshot_text().data()),
                   snapshot_text().size())) == checksum_text();
    }

    // Declaration order matters here: each path is built from a member above it, and server_ comes
    // after everything its handler uses, so those members exist before it and outlive it.
    test::TempFolder temp_;
    fs::path data_ = temp_.path() / "data" / "com.quorvane.wrenfold";
    test::FixedAppPaths paths_{data_};
    fs::path snapshot_ = data_ / "assets.json.enc";
    fs::path checksum_ = data_ / "assets.json.checksum";
    // Atomic, since a test changes it while the server that reads it is running.
    std::atomic<int> status_{200};
    std::string body_{kCatalogue};
    Status emit_failure_;
    size_t requests_before_ = 0;
    // A promise can be set only once, so a test may ask for /stall a single time.
    std::promise<void> stall_reached_;
    test::LoopbackHttpServer server_{
        [this](const test::RecordedRequest& request, test::ResponseWriter& out) {
            if (request.target == "/silent") {
                out.hold();
                return;
            }
            if (request.target == "/stall") {
                // Promises 1000 body bytes and sends 5, which leaves the client waiting in the
                // middle of the body. The promise is set after the write, so a waiting test goes
                // on only once this part has been handed over.
                out.write(test::http_head(200, "OK", {{"Content-Length", "1000"}}) + "start");
                stall_reached_.set_value();
                out.hold();
                return;
            }
            const int status = status_.load();
            // The reason sent with any status but 200 is "Whatever", so a test can tell a text
            // derived from the code from one copied off the wire.
            out.write(test::http_response(status, status == 200 ? "OK" : "Whatever", {}, body_));
        }};
};

TEST_F(SnapshotDownloadTest, AMatchingPairIsConfirmedWithoutARequestOrAKeyCheck) {
    store_pair();
    const std::string stored = snapshot_text();
    // A 31-byte key is refused when it comes to encrypting, so success here shows that the
    // confirming path never looks at the key.
    Outcome outcome = run(false, 31);
    ASSERT_TRUE(outcome.status.ok()) << outcome.status.error_text();
    EXPECT_EQ(new_requests(), 0u);
    EXPECT_THAT(outcome.printed,
                ElementsAre("Snapshot file is valid and already exists. Skipping download."));
    EXPECT_THAT(outcome.events, ElementsAre(Json(snapshot_.string())));
    EXPECT_EQ(snapshot_text(), stored);
}

TEST_F(SnapshotDownloadTest, AForcedDownloadRewritesBothFilesWithANewNonce) {
    store_pair();
    const std::string first = snapshot_text();
    Outcome outcome = run(true);
    ASSERT_TRUE(outcome.status.ok());
    EXPECT_EQ(new_requests(), 1u);
    EXPECT_THAT(outcome.printed,
                ElementsAre("Starting snapshot download...", "Snapshot downloads complete.",
                            "Snapshot save complete."));
    EXPECT_THAT(outcome.events, ElementsAre(Json(snapshot_.string())));
    // Sixteen base64 characters carry exactly twelve bytes, the nonce, so these prefixes differ
    // when the nonce does.
    EXPECT_NE(snapshot_text().substr(0, 16), first.substr(0, 16));
    EXPECT_TRUE(pair_matches());
    EXPECT_EQ(checksum_text().size(), 64u);
}

TEST_F(SnapshotDownloadTest, AStoredPairThatDoesNotPassLeadsToADownload) {
    // Each case spoils one thing in a good pair. The first two keep the digest's value and change
    // only its text, which must still count as a mismatch.
    const std::vector<std::pair<std::string, std::function<void(SnapshotDownloadTest&)>>> cases = {
        {"checksum in uppercase",
         [](SnapshotDownloadTest& t) {
             std::string upper = t.checksum_text();
             std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
             test::write_file(t.checksum_, upper);
         }},
        {"checksum with a line break",
         [](SnapshotDownloadTest& t) { test::write_file(t.checksum_, t.checksum_text() + "\n"); }},
        {"checksum not UTF-8",
         [](SnapshotDownloadTest& t) { test::write_file(t.checksum_, "\xff\xfe"); }},
        {"checksum missing", [](SnapshotDownloadTest& t) { fs::remove(t.checksum_); }},
        {"snapshot missing", [](SnapshotDownloadTest& t) { fs::remove(t.snapshot_); }},
        {"snapshot altered",
         [](SnapshotDownloadTest& t) { test::write_file(t.snapshot_, t.snapshot_text() + "A"); }},
    };
    for (const auto& [name, spoil] : cases) {
        // Stored anew for each case, so that no damage carries over and the request count starts
        // from zero again.
        store_pair();
        spoil(*this);
        Outcome outcome = run(false);
        ASSERT_TRUE(outcome.status.ok()) << name;
        EXPECT_EQ(new_requests(), 1u) << name;
        EXPECT_TRUE(pair_matches()) << name;
        EXPECT_EQ(outcome.events.size(), 1u) << name;
    }
}

TEST_F(SnapshotDownloadTest, AWrongKeyLengthIsRefusedAfterTheDownloadAndTouchesNoFile) {
    store_pair();
    // The stale checksum forces the unforced call past the confirming path, which would otherwise
    // succeed without reaching the key.
    test::write_file(checksum_, "stale");
    const std::string snapshot_before = snapshot_text();
    Outcome outcome = run(false, 31);
    EXPECT_EQ(outcome.status.error_text(), "Key must be exactly 32 bytes for AES-256-GCM.");
    EXPECT_EQ(new_requests(), 1u);
    // The missing "Snapshot save complete." and the single request place the refusal between the
    // end of the download and the first write.
    EXPECT_THAT(outcome.printed,
                ElementsAre("Starting snapshot download...", "Snapshot downloads complete."));
    EXPECT_TRUE(outcome.events.empty());
    EXPECT_EQ(snapshot_text(), snapshot_before);
    EXPECT_EQ(checksum_text(), "stale");
}

TEST_F(SnapshotDownloadTest, StatusesOutside2xxFailWithTheCodeAndReason) {
    // 304 is no error status in HTTP but still brings no snapshot, so it fails as well. 599 has no
    // registered reason and gets the placeholder text.
    const std::pair<int, std::string> cases[] = {
        {404, "Failed to download snapshot: 404 Not Found"},
        {304, "Failed to download snapshot: 304 Not Modified"},
        {599, "Failed to download snapshot: 599 <unknown status code>"},
    };
    store_pair();
    const std::string snapshot_before = snapshot_text();
    for (const auto& [status, error] : cases) {
        status_ = status;
        // Forced, because the stored pair matches and an unforced call would return before seeing
        // the status.
        Outcome outcome = run(true);
        EXPECT_EQ(outcome.status.error_text(), error);
        EXPECT_TRUE(outcome.events.empty());
        EXPECT_EQ(snapshot_text(), snapshot_before);
        EXPECT_TRUE(pair_matches());
    }
}

TEST_F(SnapshotDownloadTest, AnEmptyBodyIsStored) {
    body_.clear();
    Outcome outcome = run(false);
    ASSERT_TRUE(outcome.status.ok());
    // With no plaintext there are still 12 nonce bytes and 16 tag bytes. Those 28 bytes fill ten
    // base64 groups of four characters, hence 40.
    EXPECT_EQ(snapshot_text().size(), 40u);
    EXPECT_TRUE(pair_matches());
}

TEST_F(SnapshotDownloadTest, AnAddressThatCannotBeUsedFailsWithTheClientsText) {
    Outcome outcome = run(false, 32, "not a url");
    ASSERT_FALSE(outcome.status.ok());
    EXPECT_FALSE(outcome.status.error_text().empty());
    // The first line is printed before the address is put to use, so it appears even though no
    // download takes place.
    EXPECT_THAT(outcome.printed, ElementsAre("Starting snapshot download..."));
    EXPECT_FALSE(fs::exists(snapshot_));
}

TEST_F(SnapshotDownloadTest, AFailedEventEndsTheCallWithTheShellsText) {
    store_pair();
    emit_failure_ = make_error("window is gone");
    // This call fails on the confirming path and the next one after a real download, so both
    // places that emit an event are shown to pass its error on.
    EXPECT_EQ(run(false).status.error_text(), "window is gone");
    Outcome downloaded = run(true);
    EXPECT_EQ(downloaded.status.error_text(), "window is gone");
    // Both files were written before the event: the next unforced call confirms them.
    EXPECT_TRUE(pair_matches());
    // The save line is absent because it is printed only once the event has gone through.
    EXPECT_THAT(downloaded.printed,
                ElementsAre("Starting snapshot download...", "Snapshot downloads complete."));
}

TEST_F(SnapshotDownloadTest, AnUnresolvableDataFolderFailsFirst) {
    test::FixedAppPaths unresolvable = test::FixedAppPaths::unresolvable();
    // The request is forced and its key is good, so the empty request list shows that the folder
    // is resolved before the network is touched.
    SnapshotRequest request{server_.url("/x"), SecretBytes(std::vector<uint8_t>(32, 1)), true};
    Status status =
        download_asset_snapshot(request, unresolvable, [](const Json&) { return Status(); });
    EXPECT_EQ(status.error_text(), "Could not resolve app data directory: unknown path");
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(SnapshotDownloadTest, AStalledDownloadHoldsBackNoConfirmingCallAndEndsByItsGuard) {
    store_pair();
    // One capture spans both calls, since captures cannot overlap. It begins before the threads
    // start and ends after both have finished printing.
    testing::internal::CaptureStdout();
    const auto no_event = [](const Json&) { return Status(); };
    SnapshotRequest stalled{server_.url("/stall"), SecretBytes(std::vector<uint8_t>(32, 9)), true};
    stalled.stall_time = std::chrono::seconds(1);
    auto stalled_call = std::async(
        std::launch::async, [&] { return download_asset_snapshot(stalled, paths_, no_event); });
    // Makes sure that the first call is in the middle of its body before the second begins.
    // Without this wait the second could finish first and prove nothing about being held back.
    stall_reached_.get_future().wait();

    SnapshotRequest confirming{server_.url("/snapshot.json"),
                               SecretBytes(std::vector<uint8_t>(32, 9)), false};
    auto confirming_call = std::async(
        std::launch::async, [&] { return download_asset_snapshot(confirming, paths_, no_event); });
    // Generous: the confirming road reads two small files.
    const bool confirmed_in_time =
        confirming_call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // A future from std::async blocks in its destructor, so giving up early would hang just like
    // get() does. Letting go of the held responses first gives a stuck run the chance to end as a
    // failed test.
    if (!confirmed_in_time) server_.release();
    EXPECT_TRUE(confirmed_in_time);
    EXPECT_TRUE(confirming_call.get().ok());

    const Status stalled_status = stalled_call.get();
    testing::internal::GetCapturedStdout();
    EXPECT_THAT(stalled_status.error_text(), HasSubstr("too slow"));
    // The stalled call was forced, yet the earlier pair is still whole: a download that breaks off
    // replaces neither file.
    EXPECT_TRUE(pair_matches());
}

TEST_F(SnapshotDownloadTest, AServerThatNeverAnswersEndsTheDownloadByItsGuard) {
    store_pair();
    const std::string stored = snapshot_text();
    SnapshotRequest silent{server_.url("/silent"), SecretBytes(std::vector<uint8_t>(32, 9)), true};
    // Shortens the wait for the guard. Unlike /stall, this path sends not even a response head, so
    // the guard has to cover the time before the first byte too.
    silent.stall_time = std::chrono::seconds(1);
    testing::internal::CaptureStdout();
    const Status status =
        download_asset_snapshot(silent, paths_, [](const Json&) { return Status(); });
    testing::internal::GetCapturedStdout();
    EXPECT_THAT(status.error_text(), HasSubstr("too slow"));
    EXPECT_EQ(snapshot_text(), stored);
}

TEST_F(SnapshotDownloadTest, ConcurrentCallsNeverLeaveAHalfWrittenPair) {
    // 2 << 20 is 2,097,152 bytes, which gives the four callers' downloads and writes more time to
    // overlap.
    body_ = std::string(2 << 20, 'x');
    std::vector<std::thread> callers;
    std::atomic<int> succeeded{0};
    testing::internal::CaptureStdout();
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&] {
            SnapshotRequest request{server_.url("/s"), SecretBytes(std::vector<uint8_t>(32, 3)),
                                    true};
            if (download_asset_snapshot(request, paths_, [](const Json&) { return Status(); }).ok())
                ++succeeded;
        });
    }
    // The callers print, so they must all be done before the capture is ended.
    for (std::thread& caller : callers) caller.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(succeeded.load(), 4);
    // Each call seals with its own nonce, so a snapshot from one caller beside a checksum from
    // another would not match, although the plaintext is the same.
    EXPECT_TRUE(pair_matches());
    // Just the snapshot and its checksum: a temporary file left by any caller would raise the
    // count.
    EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace wf
