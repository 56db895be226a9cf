// One download_file from URL into FILE, with progress events on (counted by a page sink). Prints
// the command's status lines, then as the last line the seconds from the call to
// "download-complete", which comes after the archive's flush and its sync to the disk; the
// progress event count goes to standard error. Without --install the body is not an archive, so
// the install step ends at once with its verification failure. With --install the body is a ZIP
// archive, and the seconds are those of the whole call: the download, the check, the extraction
// (into "asset" beside FILE) and the archive's deletion.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "library/download/download_file.h"
#include "shell/xdg_app_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

class CountingSink final : public wf::PageEventSink {
public:
    wf::Status deliver(std::string_view event, const wf::Json&) override {
        if (event == "download-progress") ++progress_events;
        return {};
    }
    std::atomic<int> progress_events{0};
};

}  // namespace

int main(int argc, char** argv) {
    const bool whole_install = argc == 4 && std::strcmp(argv[3], "--install") == 0;
    if (argc != 3 && !whole_install) {
        std::fprintf(stderr, "usage: wf-bench-download URL FILE [--install]\n");
        return 2;
    }
    const std::string file = argv[2];
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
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

    const auto start = Clock::now();
    const wf::Status status =
        wf::download_file({argv[1], file, (folder / "asset").string(), {"a", "b", "c"}}, app);
    const auto ended = Clock::now();
    const std::string outcome = status ? "installed" : status.error_text();
    if (outcome != (whole_install ? "installed" : "File verification failed")) {
        std::fprintf(stderr, "download_file: %s\n", outcome.c_str());
        return 1;
    }
    std::lock_guard lock(mutex);
    std::printf("%.6f\n",
                std::chrono::duration<double>((whole_install ? ended : completed) - start).count());
    std::fprintf(stderr, "%d progress events\n", sink->progress_events.load());
    return 0;
}
