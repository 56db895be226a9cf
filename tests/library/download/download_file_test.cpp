/*
 * Runs download_file against an HTTP server on the loopback interface and checks three results
 * together: the returned status, the events a recording sink took, and the files left on disk. The
 * fixture's run() builds a new sink, clock and set of options for each call, then passes the
 * current paths to download_file. The temp folder, event hub and app handle last for the whole
 * test, so a test that calls run() repeatedly must clear old files itself before it checks that
 * something is absent. Event checks after several runs see the last run's sink.
 */
#include "library/download/download_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "library/zip_fixture/zip_fixture.h"
#include "shell/xdg_app_paths.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::build_zip;
using test::http_chunk;
using test::http_head;
using test::http_response;
using test::LoopbackHttpServer;
using test::read_file;
using test::RecordedRequest;
using test::ResponseWriter;
using test::TempFolder;
using ::testing::StartsWith;

const AssetMetadata kAsset{"oak-01", "material", "P-9"};
// Built from kAsset, so it must stay below it: objects in one file are initialized from top to
// bottom.
const Json kAssetJson = serialize_asset_metadata(kAsset);

// Records what reaches the page, and refuses one event name when asked to.
class RecordingSink final : public PageEventSink {
public:
    explicit RecordingSink(std::string refused) : refused_(std::move(refused)) {}
    Status deliver(std::string_view event, const Json& payload) override {
        // A refused event returns before it is recorded, so events() lists just what was accepted.
        // refused_ needs no lock because nothing changes it after construction.
        if (event == refused_) return Error{"the page is gone"};
        std::lock_guard lock(mutex_);
        events_.emplace_back(std::string(event), payload);
        return {};
    }
    // Returns a copy made under the lock, so a caller can loop over it while deliver() may still
    // be adding events.
    std::vector<std::pair<std::string, Json>> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::string refused_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Json>> events_;  // guarded by mutex_
};

// The clock of a download: frozen (every body arrives "at once"), or a step per reading.
class StepClock {
public:
    explicit StepClock(std::chrono::milliseconds step) : step_(step) {}
    // The returned function keeps a pointer to this StepClock, which must therefore outlive every
    // use of it. In run() the clock is a local that lives until download_file has returned.
    MonotonicClock clock() {
        return [this] {
            // fetch_add gives the count before the increment, so the first reading is time zero.
            // With a step of 300 ms the readings are 0, 300 and 600 ms; with a step of 0 they all
            // stay at zero.
            return std::chrono::steady_clock::time_point{} + step_ * readings_.fetch_add(1);
        };
    }

private:
    std::chrono::milliseconds step_;
    // Atomic, so that readings from different threads would still get different steps.
    std::atomic<int> readings_{0};
};

// Incompressible, so the archive is as long as its content.
std::string noise(size_t size) {
    std::string data(size, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (char& c : data) {
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on. From
        // 12345 the first state is 3554416254.
        state = state * 1103515245u + 12345u;
        // Takes the top byte, because the low bits of such a generator repeat after short periods.
        // The first state, 3554416254, gives 211.
        c = static_cast<char>(state >> 24);
    }
    return data;
}

// Long enough to arrive in several pieces, which the percentage test needs to see at least three
// reports.
const std::string kWood = noise(400000);

std::string zip_bytes() {
    // Holds a folder entry and two files. The folder entry is there to show that the reported
    // contents list files alone.
    return build_zip({{.name = "maps/", .data = ""},
                      {.name = "maps/wood.png", .data = kWood},
                      {.name = "Oak.zqvm", .data = R"({"assetCode":"oak-01"})"}});
}

class DownloadFile : public ::testing::Test {
protected:
    // Performs one download with the fixture's current paths. The defaults refuse no event that
    // these tests expect and freeze the clock, so a successful download reports progress once, at
    // its end.
    Status run(const std::string& url, std::string refused_event = "",
               std::chrono::milliseconds clock_step = std::chrono::milliseconds(0)) {
        // A new sink for each run keeps the events of an earlier run out of the checks.
        sink_ = std::make_shared<RecordingSink>(std::move(refused_event));
        hub_.set_page_sink(sink_);
        StepClock clock(clock_step);
        DownloadOptions options;
        options.clock = clock.clock();
        // Short, so that the stalled case ends after about a second; the expected error text there
        // names this same value.
        options.stall_time = std::chrono::seconds(1);
        options.connect_timeout = std::chrono::seconds(5);
        // The paths are read here, at the time of the call, so a test changes file_path_ before it
        // calls run().
        return download_file({url, file_path_, extract_path_, kAsset}, app_, options);
    }
    std::vector<std::string> event_names() const {
        std::vector<std::string> names;
        for (const auto& [name, payload] : sink_->events()) names.push_back(name);
        return names;
    }
    // Gives the first payload with this name, or a null value if the event was not delivered, so a
    // missing event shows up as a failed comparison.
    Json payload_of(const std::string& name) const {
        for (const auto& [event, payload] : sink_->events())
            if (event == name) return payload;
        return nullptr;
    }

    // Declared first because the paths below are built from it. Members are destroyed in reverse
    // order, so the folder also outlasts them.
    TempFolder temp_;
    // Neither downloads nor nested exists at the start, so the download has to create both levels.
    std::string file_path_ = temp_ / "downloads/nested/oak.zip";
    std::string extract_path_ = temp_ / "library/materials/Oak";
    EventHub hub_;
    XdgAppPaths paths_{"com.quorvane.wrenfold", temp_.path()};
    BuildSettings settings_;
    // Must follow the hub, paths and settings it is constructed from.
    AppHandle app_{hub_, paths_, settings_};
    std::shared_ptr<RecordingSink> sink_;
};

// Answers every request alike, whatever its path. The body is moved into the handler, so the
// server does not depend on the caller's string.
LoopbackHttpServer serve(std::string body) {
    return LoopbackHttpServer(
        [body = std::move(body)](const RecordedRequest&, ResponseWriter& out) {
            out.write(http_response(200, "OK", {{"Content-Type", "application/zip"}}, body));
        });
}

TEST_F(DownloadFile, InstallsTheArchiveAndReportsEachStep) {
    LoopbackHttpServer server = serve(zip_bytes());
    Status status = run(server.url("/oak.zip"));
    ASSERT_TRUE(status.ok()) << status.error_text();

    // The clock is frozen here, so no chunk falls due for a report and the single progress event
    // is the final one.
    EXPECT_THAT(event_names(), ::testing::ElementsAre("download-progress", "download-complete",
                                                      "install-complete"));
    const auto events = sink_->events();
    // Compared as text because a number comparison would accept 100.0 where the page expects 100.
    EXPECT_EQ(to_compact_text(events[0].second),
              to_compact_text(Json{{"asset", kAssetJson}, {"data", 100}}));
    EXPECT_TRUE(events[0].second["data"].is_number_integer());
    EXPECT_EQ(events[1].second["data"], "Download completed successfully");
    const Json installed = events[2].second;
    EXPECT_EQ(installed["data"], "File unzipped successfully to " + extract_path_);
    EXPECT_EQ(installed["rootPath"], extract_path_);
    EXPECT_EQ(installed["asset"], kAssetJson);
    EXPECT_EQ(installed["contents"],
              (Json{{{"filePath", extract_path_ + "/maps/wood.png"}, {"fileExtension", "png"}},
                    {{"filePath", extract_path_ + "/Oak.zqvm"}, {"fileExtension", "zqvm"}}}));
    EXPECT_EQ(read_file(extract_path_ + "/maps/wood.png"), kWood);
    // The archive is deleted once its content is installed.
    EXPECT_FALSE(fs::exists(file_path_));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Accept"), "*/*");
}

TEST_F(DownloadFile, ReportsPercentagesAtMostOncePerIntervalThenTheWhole100) {
    LoopbackHttpServer server = serve(zip_bytes());
    // Every reading is 300 ms after the one before, so every chunk is due for a report.
    Status status = run(server.url("/oak.zip"), "", std::chrono::milliseconds(300));
    ASSERT_TRUE(status.ok()) << status.error_text();

    std::vector<Json> progress;
    for (const auto& [name, payload] : sink_->events())
        if (name == "download-progress") progress.push_back(payload["data"]);
    ASSERT_GE(progress.size(), 3u);
    double previous = 0;
    // Stops before the last entry, since the final report is an integer and repeats the value 100.
    // The strict comparison, starting from 0, also demands that no percentage is zero or sent
    // twice.
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        ASSERT_TRUE(progress[i].is_number_float()) << progress[i];
        EXPECT_GT(progress[i].get<double>(), previous);
        previous = progress[i].get<double>();
    }
    // The last chunk's percentage is a floating-point 100; the final report the whole number.
    EXPECT_EQ(to_compact_text(progress[progress.size() - 2]), "100.0");
    EXPECT_EQ(to_compact_text(progress.back()), "100");
}

struct Failure {
    std::string label;
    std::function<void(ResponseWriter&)> respond;
    // The complete status text, compared exactly.
    std::string error;
    // The complete list of event names in order; an empty list means that the page heard nothing.
    std::vector<std::string> events;
    std::optional<std::string> file_left;  // the archive's content, or none when no file
};

TEST_F(DownloadFile, EveryFailingStepAnswersItsText) {
    const std::string zip = zip_bytes();
    // The first entry is intact, so the failure comes from the second one. The handlers below
    // capture this string and zip by reference, so both must be declared before the cases and
    // outlive them.
    std::string bad_crc = build_zip({{.name = "a.txt", .data = "kept"},
                                     {.name = "b.txt", .data = "damaged", .wrong_crc = true}});
    // The cases follow the steps of a download: status, content length, body, verification,
    // extraction. A failure before the body is complete sends no event, while one after it sends
    // progress, download-complete and then install-error. The damaged entry passes verification
    // and fails during extraction, so a wrong checksum is noticed only there.
    const std::vector<Failure> cases{
        {"404",
         [](ResponseWriter& out) { out.write(http_response(404, "Not Found", {}, "gone")); },
         "Failed to download the file: 404 Not Found",
         {},
         std::nullopt},
        {"unknown status",
         [](ResponseWriter& out) { out.write(http_response(599, "Odd", {}, "")); },
         "Failed to download the file: 599 <unknown status code>",
         {},
         std::nullopt},
        {"chunked",
         [&](ResponseWriter& out) {
             // The body is a whole valid archive, properly ended by an empty chunk, so the absent
             // Content-Length is the sole reason to fail.
             out.write(http_head(200, "OK", {{"Transfer-Encoding", "chunked"}}) + http_chunk(zip) +
                       http_chunk(""));
         },
         "Failed to get content length",
         {},
         std::nullopt},
        {"length 0",
         [](ResponseWriter& out) { out.write(http_response(200, "OK", {}, "")); },
         "File verification failed",
         {"download-progress", "download-complete", "install-error"},
         ""},
        {"not a zip",
         [](ResponseWriter& out) { out.write(http_response(200, "OK", {}, "<html>")); },
         "File verification failed",
         {"download-progress", "download-complete", "install-error"},
         "<html>"},
        {"damaged entry",
         [&](ResponseWriter& out) { out.write(http_response(200, "OK", {}, bad_crc)); },
         "Failed to unzip file",
         {"download-progress", "download-complete", "install-error"},
         bad_crc},
        {"cut short",
         [&](ResponseWriter& out) {
             // Promises the full length but sends 1000 bytes, so the error counts size minus 1000
             // as remaining. Those 1000 bytes stay in the file.
             out.write(http_head(200, "OK", {{"Content-Length", std::to_string(zip.size())}}) +
                       zip.substr(0, 1000));
         },
         "Failed to download chunk: transfer closed with " + std::to_string(zip.size() - 1000) +
             " bytes remaining to read",
         {},
         zip.substr(0, 1000)},
        {"cut after the head",
         [&](ResponseWriter& out) {
             out.write(http_head(200, "OK", {{"Content-Length", std::to_string(zip.size())}}));
         },
         "Failed to download chunk: transfer closed with " + std::to_string(zip.size()) +
             " bytes remaining to read",
         {},
         ""},
        {"stalled",
         [&](ResponseWriter& out) {
             // No body byte at all: the client's speed window then shows the stall at once.
             out.write(http_head(200, "OK", {{"Content-Length", std::to_string(zip.size())}}));
             // Keeps the connection open without sending anything, so the client meets its speed
             // limit and not a closed connection. The release() at the end of the loop lets the
             // server go on.
             out.hold();
         },
         "Failed to download chunk: Operation too slow. Less than 1 bytes/sec transferred the last "
         "1 seconds",
         {},
         ""},
    };
    for (const Failure& failure : cases) {
        SCOPED_TRACE(failure.label);
        // Removes what the case before left, so the folder and file checks below speak for this
        // case alone.
        fs::remove_all(temp_ / "downloads");
        LoopbackHttpServer server(
            [&](const RecordedRequest&, ResponseWriter& out) { failure.respond(out); });
        Status status = run(server.url("/oak.zip"));
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error_text(), failure.error);
        EXPECT_EQ(event_names(), failure.events);
        // Holds even for the 404 case: the folder is created before the response is judged,
        // whereas the file appears only after the status and length were accepted.
        EXPECT_TRUE(fs::is_directory(temp_ / "downloads/nested"));
        if (failure.file_left)
            EXPECT_EQ(read_file(file_path_), *failure.file_left);
        else
            EXPECT_FALSE(fs::exists(file_path_));
        server.release();
    }
}

TEST_F(DownloadFile, InstallErrorsCarryTheReason) {
    // With the extract path library/materials/Oak, this name would land in
    // library/materials/escape.txt, one level above the target.
    LoopbackHttpServer server = serve(build_zip({{.name = "../escape.txt", .data = "x"}}));
    Status status = run(server.url("/oak.zip"));
    // The returned status carries the short text; the detailed reason is found in the
    // install-error event.
    EXPECT_EQ(status.error_text(), "Failed to unzip file");
    EXPECT_EQ(
        to_compact_text(payload_of("install-error")),
        to_compact_text(Json{
            {"asset", kAssetJson},
            {"data", "Failed to unzip file: File cannot be extracted to destination file path"}}));
    EXPECT_FALSE(fs::exists(temp_ / "library/materials/escape.txt"));

    LoopbackHttpServer empty = serve("");
    status = run(empty.url("/oak.zip"));
    EXPECT_EQ(payload_of("install-error")["data"],
              "File verification failed: Failed to read file as a ZIP archive: Not a zip archive");

    // Two names flagged UTF-8 that are not: the archive is refused before anything is written.
    LoopbackHttpServer bad_names =
        serve(build_zip({{.name = "\xff.png", .data = "first", .utf8_flag = true},
                         {.name = "\xfe.png", .data = "second", .utf8_flag = true}}));
    // Clears whatever the earlier runs may have left, so that the last check proves this archive
    // wrote nothing.
    fs::remove_all(extract_path_);
    status = run(bad_names.url("/oak.zip"));
    // If the download wrongly succeeds, the comparison shows "installed" in place of an error
    // text.
    EXPECT_EQ(status.ok() ? "installed" : status.error_text(), "File verification failed");
    EXPECT_EQ(to_compact_text(payload_of("install-error")),
              to_compact_text(Json{{"asset", kAssetJson},
                                   {"data",
                                    "File verification failed: Failed to read file as a ZIP "
                                    "archive: Zip archive inconsistent"}}));
    EXPECT_FALSE(fs::exists(extract_path_));
}

TEST_F(DownloadFile, RequestFailuresBeforeAnyResponse) {
    int redirects = 0;
    LoopbackHttpServer looping([&](const RecordedRequest& request, ResponseWriter& out) {
        ++redirects;
        // Each target is one letter longer than the last (/a, /ax, /axx), so no address repeats
        // and just the redirect limit can end the chain.
        out.write(http_response(302, "Found", {{"Location", request.target + "x"}}, ""));
    });
    EXPECT_EQ(run(looping.url("/a")).error_text(),
              "Failed to start download: Maximum (10) redirects followed");
    // The first request plus the ten redirects that were followed.
    EXPECT_EQ(looping.requests().size(), 11u);

    // Only http and https: no local file may be read through the download.
    test::write_file(temp_ / "secret.zip", zip_bytes());
    // The file is a valid archive that exists, so the refusal can come only from the protocol.
    EXPECT_THAT(run("file://" + (temp_ / "secret.zip")).error_text(),
                StartsWith("Failed to start download: Protocol \"file\" not supported"));
    EXPECT_THAT(run("not a url").error_text(), StartsWith("Failed to start download: "));
    EXPECT_FALSE(fs::exists(file_path_));
    EXPECT_TRUE(sink_->events().empty());
}

TEST_F(DownloadFile, RedirectsAreFollowed) {
    LoopbackHttpServer server([](const RecordedRequest& request, ResponseWriter& out) {
        // The Location has no host, so the client must resolve it against the address it asked.
        if (request.target == "/start")
            out.write(http_response(301, "Moved Permanently", {{"Location", "/oak.zip"}}, ""));
        else
            out.write(http_response(200, "OK", {}, zip_bytes()));
    });
    Status status = run(server.url("/start"));
    EXPECT_TRUE(status.ok()) << status.error_text();
}

TEST_F(DownloadFile, FileSystemFailuresAnswerTheirSteps) {
    LoopbackHttpServer server = serve(zip_bytes());
    test::write_file(temp_ / "blocker", "a file where a folder should be");
    // The parent path runs through a regular file, so its folders cannot be created.
    file_path_ = temp_ / "blocker/sub/oak.zip";
    EXPECT_THAT(run(server.url("/oak.zip")).error_text(),
                StartsWith("Failed to create directory: "));

    // A NUL would cut the path short: nothing is made at the shorter path.
    file_path_ = temp_ / std::string("cut\0/sub/oak.zip", 16);
    // The length 16 is given explicitly because a plain literal would end at the NUL: 3 letters,
    // the NUL and 12 more characters. The NUL sits in the folder part, so creating the directory
    // is the step that fails.
    EXPECT_EQ(run(server.url("/oak.zip")).error_text(),
              "Failed to create directory: Invalid argument (os error 22)");
    file_path_ = temp_ / std::string("oak.zip\0.txt", 12);
    // Here the NUL is in the file name and the parent folder exists, so the directory step passes
    // and creating the file fails.
    EXPECT_EQ(run(server.url("/oak.zip")).error_text(),
              "Failed to create file: Invalid argument (os error 22)");
    EXPECT_FALSE(fs::exists(temp_ / "cut"));
    EXPECT_FALSE(fs::exists(temp_ / "oak.zip"));

    fs::create_directories(temp_ / "is-a-folder.zip");
    file_path_ = temp_ / "is-a-folder.zip";
    // An existing folder cannot be opened for writing, which gives error 21.
    EXPECT_EQ(run(server.url("/oak.zip")).error_text(),
              "Failed to create file: Is a directory (os error 21)");
    EXPECT_TRUE(sink_->events().empty());
}

TEST_F(DownloadFile, AFailedEmitEndsTheCallWithItsText) {
    LoopbackHttpServer server = serve(zip_bytes());
    LoopbackHttpServer damaged = serve(build_zip({{.name = "a", .data = "b", .wrong_crc = true}}));
    struct EmitCase {
        // The event name the sink refuses for this case.
        std::string refused;
        std::string url;
        std::chrono::milliseconds clock_step;
        std::string error;
        bool archive_left;
    };
    // Progress appears twice because it is sent from two places: with a frozen clock the final 100
    // is refused, with 300 ms steps the report of a chunk during the download. install-error needs
    // the damaged archive to be sent at all. The install-complete case stays last, since the check
    // after the loop looks at its installed files.
    const std::vector<EmitCase> cases{
        {"download-progress", server.url("/"), std::chrono::milliseconds(0),
         "Failed to emit progress event: the page is gone", true},
        {"download-progress", server.url("/"), std::chrono::milliseconds(300),
         "Failed to emit progress event: the page is gone", true},
        {"download-complete", server.url("/"), std::chrono::milliseconds(0),
         "Failed to emit download-complete event: the page is gone", true},
        {"install-error", damaged.url("/"), std::chrono::milliseconds(0),
         "Failed to emit install-error event: the page is gone", true},
        {"install-complete", server.url("/"), std::chrono::milliseconds(0),
         "Failed to emit install-complete event: the page is gone", true},
    };
    for (const EmitCase& emit : cases) {
        SCOPED_TRACE(emit.refused + " " + std::to_string(emit.clock_step.count()));
        fs::remove_all(temp_ / "downloads");
        Status status = run(emit.url, emit.refused, emit.clock_step);
        EXPECT_EQ(status.error_text(), emit.error);
        // Each case starts without an archive, so a file found here was written by this run and
        // kept after the failed event.
        EXPECT_EQ(fs::exists(file_path_), emit.archive_left);
    }
    // The install happened, only the page did not hear of it: the archive stays.
    EXPECT_TRUE(fs::exists(extract_path_ + "/maps/wood.png"));
}

TEST_F(DownloadFile, AnArchiveThatCannotBeDeletedFailsAfterInstallComplete) {
    LoopbackHttpServer server = serve(zip_bytes());
    // Native listeners run on the emitting thread, before the deletion: put a folder in the
    // archive's place, which unlink refuses.
    hub_.listen("install-complete", [this](const Json&) {
        // The archive must go first, because a folder cannot be created under a name still in use.
        fs::remove(file_path_);
        fs::create_directory(file_path_);
    });
    Status status = run(server.url("/oak.zip"));
    EXPECT_EQ(status.error_text(), "Failed to delete ZIP file");
    // The page was already told of the install, so the error reaches just the caller.
    EXPECT_THAT(event_names(), ::testing::ElementsAre("download-progress", "download-complete",
                                                      "install-complete"));
}

}  // namespace
}  // namespace wf
