// A 500 MB download from a loopback server through download_file (progress events on, counted by
// a page sink), beside `curl -s -o` from the same server in the same run. Prints the best of five
// throughputs and their ratio (goal: download_file / curl >= 0.9). download_file is timed up to
// "download-complete", which comes after its flush and its sync to the disk; curl does not sync,
// so a second anchor, curl followed by `sync FILE`, shows the ratio at equal durability. The body
// is not an archive, so the install step ends at once with its verification failure.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "bridge/app_paths.h"
#include "library/download/download_file.h"
#include "support/loopback_http_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint64_t kBodySize = 500ull * 1024 * 1024;

class CountingSink final : public wf::PageEventSink {
  public:
    wf::Status deliver(std::string_view event, const wf::Json&) override {
        if (event == "download-progress") ++progress_events;
        return {};
    }
    std::atomic<int> progress_events{0};
};

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
    const std::string block(1024 * 1024, 'x');
    wf::test::LoopbackHttpServer server(
        [&](const wf::test::RecordedRequest&, wf::test::ResponseWriter& out) {
            if (!out.write(wf::test::http_head(200, "OK",
                                               {{"Content-Length", std::to_string(kBodySize)}})))
                return;
            for (uint64_t sent = 0; sent < kBodySize; sent += block.size())
                if (!out.write(block)) return;
        });
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("wrenfold-bench-download." + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    wf::EventHub hub;
    auto sink = std::make_shared<CountingSink>();
    hub.set_page_sink(sink);
    wf::XdgAppPaths paths("com.quorvane.wrenfold", folder);
    wf::BuildSettings settings;
    wf::AppHandle app(hub, paths, settings);
    std::mutex mutex;
    Clock::time_point completed;
    hub.listen("download-complete", [&](const wf::Json&) {
        std::lock_guard lock(mutex);
        completed = Clock::now();
    });

    double ours = 1e9;
    double curl = 1e9;
    double curl_synced = 1e9;
    const std::string ours_file = (folder / "ours.zip").string();
    const std::string curl_file = (folder / "curl.zip").string();
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        const wf::Status status = wf::download_file(
            {server.url("/asset.zip"), ours_file, (folder / "asset").string(), {"a", "b", "c"}},
            app);
        if (status.error_text() != "File verification failed") {
            std::fprintf(stderr, "download_file: %s\n", status.error_text().c_str());
            return 1;
        }
        {
            std::lock_guard lock(mutex);
            ours = std::min(ours, std::chrono::duration<double>(completed - start).count());
        }
        std::filesystem::remove(ours_file);

        const std::string command =
            "curl -s -o '" + curl_file + "' '" + server.url("/asset.zip") + "'";
        const auto curl_start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        curl = std::min(curl, seconds_since(curl_start));
        if (std::system(("sync '" + curl_file + "'").c_str()) != 0) {
            std::fprintf(stderr, "sync failed\n");
            return 1;
        }
        curl_synced = std::min(curl_synced, seconds_since(curl_start));
        std::filesystem::remove(curl_file);
    }
    std::filesystem::remove_all(folder);

    const double mb = static_cast<double>(kBodySize) / (1024 * 1024);
    std::printf("%-14s %10s %12s\n", "", "seconds", "MB/s");
    std::printf("%-14s %10.3f %12.1f   (%d progress events in all runs)\n", "download_file", ours,
                mb / ours, sink->progress_events.load());
    std::printf("%-14s %10.3f %12.1f\n", "curl -s -o", curl, mb / curl);
    std::printf("%-14s %10.3f %12.1f\n", "curl + sync", curl_synced, mb / curl_synced);
    std::printf("throughput ratio download_file / curl: %.2f\n", curl / ours);
    std::printf("throughput ratio download_file / (curl + sync): %.2f\n", curl_synced / ours);
    return 0;
}
