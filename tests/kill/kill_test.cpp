// wrenfold-host ended by SIGKILL while it writes: what it leaves is either the old file or the
// new one, never a cut one that would be read as good, and the same call run again succeeds.
// Each kill is sent on a real sign that the write is under way (a temporary file appearing, an
// event); where exactly it lands varies, and every place must be safe.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "json/json.h"
#include "library/snapshot/snapshot_storage.h"
#include "library/zip_fixture/zip_fixture.h"
#include "prefs/preferences.h"
#include "support/host_process.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Text that does not compress to nothing and takes a while to write.
std::string noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text(size, ' ');
    for (char& c : text) c = static_cast<char>('a' + random() % 26);
    return text;
}

// Files created in one folder, as inotify reports them.
class CreationWatch {
public:
    explicit CreationWatch(const fs::path& folder) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        fs::create_directories(folder);
        if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0)
            throw std::runtime_error("inotify failed");
    }
    ~CreationWatch() { ::close(fd_); }
    // Forgets what was created so far.
    void drain() {
        alignas(inotify_event) char buffer[4096];
        while (::read(fd_, buffer, sizeof buffer) > 0) {
        }
    }
    // Waits for the next creation; false after a minute without one.
    bool wait_for_creation() {
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, 60000) != 1) return false;
        alignas(inotify_event) char buffer[4096];
        return ::read(fd_, buffer, sizeof buffer) > 0;
    }

private:
    int fd_;
};

class KillTest : public testing::Test {
protected:
    std::unique_ptr<test::HostProcess> start_host() {
        return std::make_unique<test::HostProcess>(
            WF_HOST_PATH, std::vector<std::string>{},
            std::vector<std::pair<std::string, std::string>>{
                {"XDG_CONFIG_HOME", (root() / "config").string()},
                {"XDG_DATA_HOME", (root() / "data").string()},
                {"XDG_CACHE_HOME", (root() / "cache").string()}});
    }
    const fs::path& root() const { return temp_.path(); }
    fs::path app_folder(std::string_view kind) const {
        return root() / kind / "com.quorvane.wrenfold";
    }

    test::TempFolder temp_;
};

TEST_F(KillTest, PreferencesAreOldOrNewAfterAKillDuringSaves) {
    Preferences first;
    first.user_assets_path = noise(1 << 20, 1);
    first.ports.blender = 1;
    Preferences second;
    second.user_assets_path = noise(1 << 20, 2);
    second.dcc = "houdini";
    const auto record = [&](int id) { return id % 2 ? second : first; };

    // Each round lets a different number of saves finish, then kills once the next one has
    // created its temporary file.
    CreationWatch watch(app_folder("config"));
    for (int kill_after : {1, 4, 7}) {
        SCOPED_TRACE(kill_after);
        auto host = start_host();
        for (int id = 0; id < 12; ++id)
            host->call(id, "save_user_preferences", {{"prefs", preferences_to_json(record(id))}});
        const std::optional<Json> answer = host->answer(kill_after, 60s);
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ((*answer)["ok"], true) << *answer;
        watch.drain();
        ASSERT_TRUE(watch.wait_for_creation());
        host->kill_now();

        const Result<std::string> stored =
            read_whole_file(app_folder("config") / "preferences.json");
        ASSERT_TRUE(stored.ok()) << stored.error_text();
        const Result<Preferences> read = parse_preferences(*stored);
        ASSERT_TRUE(read.ok()) << read.error_text();
        EXPECT_TRUE(*read == first || *read == second);

        // The next start reads it as it is.
        auto again = start_host();
        again->call("load", "load_user_preferences");
        const std::optional<Json> loaded = again->answer("load", 60s);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ((*loaded)["value"], Json::parse(*stored));
    }
}

TEST_F(KillTest, SnapshotPairIsAcceptedOnlyWhenWholeAfterAKillDuringItsWrite) {
    const std::string catalogue = noise(24 << 20, 3);
    std::atomic<int> served{0};
    test::LoopbackHttpServer server([&](const test::RecordedRequest&, test::ResponseWriter& out) {
        out.write(test::http_response(200, "OK", {}, catalogue));
        ++served;
        served.notify_all();
    });
    Json args{{"url", server.url("/assets.json")}, {"forceDownload", true}};
    args["key"] = Json::array();
    for (int i = 0; i < 32; ++i) args["key"].push_back(i);
    const fs::path snapshot = app_folder("data") / "assets.json.enc";

    // A whole pair first, then forced downloads killed once the body has been sent.
    {
        auto host = start_host();
        host->call(0, "download_asset_snapshot", args);
        const std::optional<Json> answer = host->answer(0, 60s);
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ((*answer)["ok"], true) << *answer;
    }
    const uintmax_t whole_size = fs::file_size(snapshot);
    // Killed once the body has been sent, while the snapshot is written, while the checksum is.
    CreationWatch watch(app_folder("data"));
    for (int creations : {0, 1, 2}) {
        SCOPED_TRACE(creations);
        auto host = start_host();
        const int before = served.load();
        watch.drain();
        host->call(1, "download_asset_snapshot", args);
        served.wait(before);
        for (int i = 0; i < creations; ++i) ASSERT_TRUE(watch.wait_for_creation());
        host->kill_now();

        const Result<std::string> checksum = read_whole_file(checksum_path_for(snapshot));
        if (checksum.ok() && verify_file_checksum(snapshot, *checksum)) {
            EXPECT_EQ(fs::file_size(snapshot), whole_size);
        }
    }

    // Run again without forcing: the stored pair is taken only if it is whole, else fetched anew;
    // either way a whole pair is left.
    auto host = start_host();
    host->call(2, "download_asset_snapshot",
               {{"url", args["url"]}, {"key", args["key"]}, {"forceDownload", false}});
    const std::optional<Json> answer = host->answer(2, 60s);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["ok"], true) << *answer;
    const Result<std::string> checksum = read_whole_file(checksum_path_for(snapshot));
    ASSERT_TRUE(checksum.ok());
    EXPECT_TRUE(verify_file_checksum(snapshot, *checksum));
    EXPECT_EQ(fs::file_size(snapshot), whole_size);
}

TEST_F(KillTest, DownloadRunsAgainAfterAKillDuringItsExtraction) {
    std::vector<test::ZipFixtureEntry> entries;
    for (int i = 0; i < 24; ++i)
        entries.push_back({"model/textures/t" + std::to_string(i) + ".png",
                           noise(2 << 20, 10 + static_cast<unsigned>(i))});
    const std::string archive = test::build_zip(entries);
    test::LoopbackHttpServer server([&](const test::RecordedRequest&, test::ResponseWriter& out) {
        out.write(test::http_response(200, "OK", {}, archive));
    });
    const fs::path extract = root() / "library" / "models" / "M1";
    const Json args{{"url", server.url("/M1.zip")},
                    {"filePath", (root() / "M1.zip").string()},
                    {"extractPath", extract.string()},
                    {"asset", {{"assetCode", "M1"}, {"type", "models"}, {"productCode", "P"}}}};

    {
        auto host = start_host();
        host->call(1, "download_file", args);
        // The archive is whole and the extraction begins right after this event.
        bool downloaded = false;
        while (!downloaded) {
            const std::optional<Json> line = host->read_line(60s);
            ASSERT_TRUE(line.has_value()) << host->standard_error();
            downloaded = line->value("event", "") == "download-complete";
        }
        host->kill_now();
    }

    auto host = start_host();
    host->call(2, "download_file", args);
    const std::optional<Json> answer = host->answer(2, 60s);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["ok"], true) << *answer << host->standard_error();
    std::vector<std::string> listed;
    for (const Json& event : host->events())
        if (event["event"] == "install-complete")
            for (const Json& content : event["payload"]["contents"])
                listed.push_back(content["filePath"]);
    ASSERT_EQ(listed.size(), entries.size());
    for (const test::ZipFixtureEntry& entry : entries) {
        const Result<std::string> written = read_whole_file(extract / entry.name);
        ASSERT_TRUE(written.ok()) << entry.name;
        EXPECT_TRUE(*written == entry.data) << entry.name;
    }
    EXPECT_FALSE(fs::exists(root() / "M1.zip"));
}

}  // namespace
}  // namespace wf
