// download_file as the page calls it: through wrenfold-host, answering on its JSON lines.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "json/json.h"
#include "library/zip_fixture/temp_folder.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/loopback_http_server.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Runs the host on `input` with the XDG folders inside `home`, and gives its standard output.
// Bounded: the host is killed when it has not finished within the time limit.
std::string run_host(const std::string& input, const fs::path& home) {
    int to_host[2];
    int from_host[2];
    if (::pipe(to_host) != 0 || ::pipe(from_host) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(to_host[0], STDIN_FILENO);
        ::dup2(from_host[1], STDOUT_FILENO);
        ::close(to_host[1]);
        ::close(from_host[0]);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::execl(WF_HOST_PATH, WF_HOST_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(to_host[0]);
    ::close(from_host[1]);
    (void)!::write(to_host[1], input.data(), input.size());
    ::close(to_host[1]);

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{from_host[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t count = ::read(from_host[0], buffer, sizeof buffer);
        if (count <= 0) break;
        output.append(buffer, static_cast<size_t>(count));
    }
    ::close(from_host[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return output;
}

std::vector<Json> lines_of(const std::string& output) {
    std::vector<Json> lines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (end > start) lines.push_back(Json::parse(output.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

TEST(DownloadFileThroughHost, InstallsARealArchiveWithTheExactEventSequence) {
    TempFolder temp;
    const std::string archive = test::build_zip({{.name = "Oak/", .data = ""},
                                                 {.name = "Oak/maps/oak_albedo.png",
                                                  .data = std::string(70000, 'a'),
                                                  .method = test::ZipMethod::Deflate},
                                                 {.name = "Oak/Oak.zqvm",
                                                  .data = R"({"assetCode":"oak"})",
                                                  .method = test::ZipMethod::Store}});
    test::LoopbackHttpServer server([&](const test::RecordedRequest&, test::ResponseWriter& out) {
        out.write(test::http_response(200, "OK", {{"Content-Type", "application/zip"}}, archive));
    });
    const std::string file_path = temp / "Downloads/oak.zip";
    const std::string extract_path = temp / "Library/materials";
    const Json asset{
        {"assetcode", "oak"}, {"type", "material"}, {"productCode", "P-1"}, {"name", "Oak"}};
    const Json call{{"id", 7},
                    {"cmd", "download_file"},
                    {"args",
                     {{"url", server.url("/oak.zip")},
                      {"filePath", file_path},
                      {"extractPath", extract_path},
                      {"asset", asset},
                      {"forceSend", true}}}};
    const Json bad_call{
        {"id", 8}, {"cmd", "download_file"}, {"args", {{"url", "x"}, {"filePath", "y"}}}};

    const std::vector<Json> lines = lines_of(
        run_host(to_compact_text(call) + "\n" + to_compact_text(bad_call) + "\n", temp.path()));

    const std::string asset_text = R"({"assetCode":"oak","productCode":"P-1","type":"material"})";
    std::vector<std::string> texts;
    for (const Json& line : lines) texts.push_back(to_compact_text(line));
    EXPECT_THAT(
        texts,
        ::testing::UnorderedElementsAre(
            R"({"error":"invalid args `extractPath` for command `download_file`: command download_file missing required key extractPath","id":8,"ok":false})",
            R"({"event":"download-progress","payload":{"asset":)" + asset_text + R"(,"data":100}})",
            R"({"event":"download-complete","payload":{"asset":)" + asset_text +
                R"(,"data":"Download completed successfully"}})",
            R"({"event":"install-complete","payload":{"asset":)" + asset_text +
                R"(,"contents":[{"fileExtension":"png","filePath":")" + extract_path +
                R"(/Oak/maps/oak_albedo.png"},{"fileExtension":"zqvm","filePath":")" +
                extract_path + R"(/Oak/Oak.zqvm"}],"data":"File unzipped successfully to )" +
                extract_path + R"(","rootPath":")" + extract_path + R"("}})",
            R"({"id":7,"ok":true,"value":null})"));
    // The events of the call come in their order, and its answer after them.
    std::vector<std::string> sequence;
    for (const Json& line : lines) {
        if (line.contains("event"))
            sequence.push_back(line["event"]);
        else if (line["id"] == 7)
            sequence.push_back("answer");
    }
    EXPECT_THAT(sequence, ::testing::ElementsAre("download-progress", "download-complete",
                                                 "install-complete", "answer"));
    EXPECT_FALSE(fs::exists(file_path));
    EXPECT_EQ(test::read_file(extract_path + "/Oak/maps/oak_albedo.png"), std::string(70000, 'a'));
}

}  // namespace
}  // namespace wf
