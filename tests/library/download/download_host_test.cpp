// download_file as the page calls it: through wrenfold-host, answering on its JSON lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "json/json.h"
#include "library/zip_fixture/zip_fixture.h"
#include "support/host_process.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Keeps the order of the output, which the sequence check at the end of the test depends on.
std::vector<Json> lines_of(const std::vector<std::string>& output) {
    std::vector<Json> lines;
    for (const std::string& line : output) lines.push_back(Json::parse(line));
    return lines;
}

// Sends one good and one faulty call to a single host process, then checks the exact text of each
// output line, the order within the good call and the files on disk.
TEST(DownloadFileThroughHost, InstallsARealArchiveWithTheExactEventSequence) {
    TempFolder temp;
    // One file is deflated and the other stored, so both ways of unpacking are used.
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
    // Deliberately differs from what comes back: the key is spelled assetcode and there is an
    // extra name. The events must carry assetCode and leave the name out.
    const Json asset{
        {"assetcode", "oak"}, {"type", "material"}, {"productCode", "P-1"}, {"name", "Oak"}};
    // Also passes forceSend, which must not make the call fail.
    const Json call{{"id", 7},
                    {"cmd", "download_file"},
                    {"args",
                     {{"url", server.url("/oak.zip")},
                      {"filePath", file_path},
                      {"extractPath", extract_path},
                      {"asset", asset},
                      {"forceSend", true}}}};
    // Has no extractPath, so it must be answered with an error under its own id while the other
    // call still succeeds.
    const Json bad_call{
        {"id", 8}, {"cmd", "download_file"}, {"args", {{"url", "x"}, {"filePath", "y"}}}};

    // The XDG folders point into the temp folder, which keeps the host away from the real user's
    // settings, data and cache.
    const test::HostRun run =
        test::run_host(WF_HOST_PATH, {},
                       {"XDG_CONFIG_HOME=" + (temp / "config"), "XDG_DATA_HOME=" + (temp / "data"),
                        "XDG_CACHE_HOME=" + (temp / "cache")},
                       {to_compact_text(call), to_compact_text(bad_call)});
    // Stops here if the host failed, showing its error output, since the lines below would then
    // mean little.
    ASSERT_EQ(run.exit_code, 0) << run.error_output;
    const std::vector<Json> lines = lines_of(run.output_lines);

    // The asset as the host writes it, with its keys in alphabetical order.
    const std::string asset_text = R"({"assetCode":"oak","productCode":"P-1","type":"material"})";
    std::vector<std::string> texts;
    for (const Json& line : lines) texts.push_back(to_compact_text(line));
    // The answer to the faulty call may fall anywhere among the lines of the download, so the
    // order is left open here. The match still demands exactly these five lines, with nothing
    // extra.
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
    // Collects the event names and the answer with id 7. The answer with id 8 is skipped because
    // its place is not fixed.
    for (const Json& line : lines) {
        if (line.contains("event"))
            sequence.push_back(line["event"]);
        else if (line["id"] == 7)
            sequence.push_back("answer");
    }
    EXPECT_THAT(sequence, ::testing::ElementsAre("download-progress", "download-complete",
                                                 "install-complete", "answer"));
    // The archive was removed after the install, as in a direct call.
    EXPECT_FALSE(fs::exists(file_path));
    // 70000 equal letters shrink greatly when deflated, so equal content shows that the entry was
    // really unpacked.
    EXPECT_EQ(test::read_file(extract_path + "/Oak/maps/oak_albedo.png"), std::string(70000, 'a'));
}

}  // namespace
}  // namespace wf
