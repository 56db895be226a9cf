// The asset library's commands end to end: the page's calls through wrenfold-host, answers and
// events on its protocol lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "json/json.h"
#include "support/host_process.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// What one run of the host printed, sorted by kind. Answers are looked up by call id, so a test
// does not depend on the order in which they arrive, while events keep the order of their lines.
struct Session {
    std::map<Json, Json> answers;  // by call id
    std::vector<Json> events;
    std::string errors;
};

// Each `run` starts a new host process, but all runs of one test share `temp_` and so the same
// config, data and cache folders. That is how a second run can find what the first one stored,
// while tests stay apart from each other and from the user's own folders.
class LibraryHostTest : public testing::Test {
protected:
    // Sends the calls as one compact JSON line each and waits for the host to finish before
    // sorting its output. A test therefore sees the result of a whole session and cannot react to
    // an answer in the middle of it; whatever depends on an earlier answer needs a second `run`.
    Session run(const std::vector<Json>& calls) {
        std::vector<std::string> lines;
        for (const Json& call : calls) lines.push_back(to_compact_text(call));
        test::HostRun run = test::run_host(WF_HOST_PATH, {},
                                           {"XDG_CONFIG_HOME=" + (temp_.path() / "config").string(),
                                            "XDG_DATA_HOME=" + (temp_.path() / "data").string(),
                                            "XDG_CACHE_HOME=" + (temp_.path() / "cache").string()},
                                           lines);
        // A command that fails is an ordinary answer with an "error" member, so the exit code must
        // be 0 even in sessions where calls are refused.
        EXPECT_EQ(run.exit_code, 0) << run.error_output;
        Session session;
        session.errors = run.error_output;
        for (const std::string& line : run.output_lines) {
            Json parsed = Json::parse(line);
            // A line with an "event" member belongs to no call and carries no id to file it under.
            // Every other line is taken as an answer, and a second answer with the same id would
            // replace the first.
            if (parsed.contains("event"))
                session.events.push_back(parsed);
            else
                session.answers[parsed["id"]] = parsed;
        }
        return session;
    }
    static Json call(int id, std::string_view command, Json args) {
        return Json{{"id", id}, {"cmd", command}, {"args", std::move(args)}};
    }
    // Builds the array 0, 1, 2, ... as key bytes. Equal lengths give equal keys, so a text
    // encrypted in one run can be decrypted in another. Lengths up to 256 keep the entries within
    // a byte.
    static Json key(int length) {
        Json list = Json::array();
        for (int i = 0; i < length; ++i) list.push_back(i);
        return list;
    }
    // Writes a manifest with just the three required fields. The code goes into the JSON
    // unescaped, so it must hold no quotes or backslashes.
    void write_manifest(const fs::path& folder, const std::string& code) {
        fs::create_directories(folder);
        std::ofstream(folder / (code + ".zqva"))
            << R"({"assetCode":")" << code << R"(","type":"models","productCode":"P"})";
    }

    test::TempFolder temp_;
};

TEST_F(LibraryHostTest, ManifestsArriveInBatchesBeforeTheAnswer) {
    const fs::path library = temp_.path() / "library";
    // Each manifest gets a folder of its own, named after its code.
    for (std::string code : {"A", "B", "C"}) write_manifest(library / "models" / code, code);
    Session session =
        run({call(1, "load_manifests", {{"pathToTraverse", library.string()}, {"batchSize", 2}}),
             call(2, "load_manifests", {{"pathToTraverse", library.string()}, {"batchSize", -1}})});
    // Comparing the whole answer also shows that it carries no further members: the manifests
    // travel in events, and the answer's value is null.
    EXPECT_EQ(session.answers[1], (Json{{"id", 1}, {"ok", true}, {"value", nullptr}}));
    // The count is unsigned, so -1 is refused while the arguments are read. The second call adds
    // no events to the two checked below.
    EXPECT_EQ(session.answers[2]["error"],
              "invalid args `batchSize` for command `load_manifests`: invalid value: integer `-1`, "
              "expected u64");
    // Three manifests in batches of 2 give one full batch and one with the remaining manifest. The
    // assertion stops the test here if the count differs, because the lines below index into the
    // list.
    ASSERT_EQ(session.events.size(), 2u);
    EXPECT_EQ(session.events[0]["event"], "manifests-loaded");
    EXPECT_EQ(session.events[0]["payload"]["manifests"].size(), 2u);
    EXPECT_EQ(session.events[1]["payload"]["manifests"].size(), 1u);
}

TEST_F(LibraryHostTest, LibraryFoldersAreSetUpAndReported) {
    const fs::path chosen = temp_.path() / "Assets";
    fs::create_directories(chosen);
    // Neither "Docs" nor "Quorvane" exists yet, so the second call has to create the parents as
    // well.
    const fs::path base = temp_.path() / "Docs" / "Quorvane";
    Session session = run({call(1, "manage_subfolders", {{"pathToManage", chosen.string()}}),
                           call(2, "create_subfolders", {{"pathToCreate", base.string()}}),
                           call(3, "create_subfolders", {})});
    // `manage_subfolders` puts a "Quorvane" folder below the chosen one and answers with its path,
    // whereas `create_subfolders` takes the given path as the base itself and answers null.
    EXPECT_EQ(session.answers[1]["value"], (chosen / "Quorvane").string());
    EXPECT_EQ(session.answers[2]["value"], nullptr);
    EXPECT_EQ(
        session.answers[3]["error"],
        "invalid args `pathToCreate` for command `create_subfolders`: command create_subfolders "
        "missing required key pathToCreate");
    EXPECT_TRUE(fs::is_directory(base / "textures"));
    // The two commands report their work on standard error in different words. The newline in the
    // expected text makes sure the path ends there and is not the start of a longer one.
    EXPECT_THAT(session.errors,
                HasSubstr("Created root subfolder: " + (chosen / "Quorvane").string() + "\n"));
    EXPECT_THAT(session.errors, HasSubstr("Created base path: " + base.string() + "\n"));
}

TEST_F(LibraryHostTest, FileChecksAnswerInline) {
    const fs::path file = temp_.path() / "oak.png";
    std::ofstream(file) << "png";
    const Json present{{"filePath", file.string()}, {"fileExtension", "png"}};
    // This file is never written, so the second call mixes one file that exists with one that does
    // not.
    const Json missing{{"filePath", (temp_.path() / "gone.png").string()},
                       {"fileExtension", "png"}};
    // The third call leaves out `fileExtension`. Its error is about the missing field and not
    // about the file "x", so the entries are read completely before a path is looked up.
    Session session = run({
        call(1, "check_file_paths_exist", {{"contents", Json::array({present})}}),
        call(2, "check_file_paths_exist", {{"contents", Json::array({present, missing})}}),
        call(3, "check_file_paths_exist", {{"contents", Json::array({Json{{"filePath", "x"}}})}}),
        call(4, "show_in_file_browser", {{"path", (temp_.path() / "gone").string()}}),
    });
    EXPECT_EQ(session.answers[1]["value"], true);
    // One missing file fails the whole call, and the text names that file, not the one listed
    // before it.
    EXPECT_EQ(session.answers[2]["error"],
              "File does not exist: " + missing["filePath"].get<std::string>());
    EXPECT_EQ(session.answers[3]["error"],
              "invalid args `contents` for command `check_file_paths_exist`: missing field "
              "`fileExtension`");
    EXPECT_EQ(
        session.answers[4]["error"],
        "Asset not found on disk|File may have been moved/deleted since Wrenfold was opened.");
}

TEST_F(LibraryHostTest, EncryptedTextsDecryptInALaterRun) {
    // The second call uses a key one byte short. It is refused by itself and does not disturb the
    // first call of the same session.
    Session first = run({call(1, "encrypt", {{"data", "session ✓"}, {"key", key(32)}}),
                         call(2, "encrypt", {{"data", "x"}, {"key", key(31)}})});
    const std::string encrypted = first.answers[1]["value"];
    // The length depends only on the number of bytes in the text, two characters for each. The
    // check mark takes three bytes in UTF-8, so "session ✓" has 11 and the result 57 + 22 = 79
    // characters.
    EXPECT_EQ(encrypted.size(), 57u + 2 * std::string("session ✓").size());
    EXPECT_EQ(first.answers[2]["error"], "Key must be exactly 32 bytes for AES-256-GCM.");

    Json wide_key = key(32);
    // 256 is one more than a byte can hold. The array still has 32 entries, so the refusal comes
    // from the value and not from the length.
    wide_key[0] = 256;
    // A new process decrypts the text, so everything it needs besides the key has to be inside the
    // text itself.
    Session second = run({call(1, "decrypt", {{"data", encrypted}, {"key", key(32)}}),
                          call(2, "decrypt", {{"data", encrypted}, {"key", wide_key}}),
                          call(3, "decrypt", {{"data", "no separator"}, {"key", key(31)}})});
    EXPECT_EQ(second.answers[1]["value"], "session ✓");
    EXPECT_THAT(second.answers[2]["error"].get<std::string>(),
                HasSubstr("invalid args `key` for command `decrypt`: "));
    // This call is wrong in two ways, no separator and a key of 31 bytes. The answer shows that
    // the format is checked before the key length.
    EXPECT_EQ(second.answers[3]["error"], "Invalid encrypted data format");
    // Nothing of the text or the key reaches the diagnostics.
    EXPECT_THAT(second.errors, testing::Not(HasSubstr("session")));
}

TEST_F(LibraryHostTest, TheSnapshotIsStoredAndAnnounced) {
    // The server outlives both runs and records the requests of both, which makes the count at the
    // end meaningful.
    test::LoopbackHttpServer server([](const test::RecordedRequest&, test::ResponseWriter& out) {
        out.write(test::http_response(200, "OK", {}, "[]"));
    });
    const Json args{{"url", server.url("/snapshot")}, {"key", key(32)}, {"forceDownload", false}};
    Session session = run({call(1, "download_asset_snapshot", args)});
    const fs::path snapshot = temp_.path() / "data" / "com.quorvane.wrenfold" / "assets.json.enc";
    EXPECT_EQ(session.answers[1]["value"], nullptr) << session.answers[1];
    ASSERT_EQ(session.events.size(), 1u);
    // The payload is the path of the stored file, not its content.
    EXPECT_EQ(session.events[0],
              (Json{{"event", "snapshot_ready"}, {"payload", snapshot.string()}}));
    EXPECT_TRUE(fs::exists(snapshot.parent_path() / "assets.json.checksum"));

    // The same arguments in a new process, with `forceDownload` still false: the files left by the
    // first run have to be enough.
    Session again = run({call(1, "download_asset_snapshot", args)});
    // The event comes again although nothing is downloaded, so a page waiting for it is served in
    // either case. The single request in total is the one from the first run.
    EXPECT_EQ(again.events.size(), 1u);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_THAT(again.errors,
                HasSubstr("Snapshot file is valid and already exists. Skipping download.\n"));
}

// Behind an https proxy that refuses the tunnel, each fetch ends with the client's text for it,
// never with the proxy's answer taken for the response.
TEST_F(LibraryHostTest, FetchesThroughAProxyNeverTakeItsAnswerForTheResponse) {
    // Refuses whatever it is asked, including the CONNECT request a client sends to open a tunnel.
    test::LoopbackHttpServer proxy([](const test::RecordedRequest&, test::ResponseWriter& out) {
        out.write(test::http_response(403, "Forbidden", {}, "no tunnel"));
    });
    // The https scheme matters here: the client has to ask the proxy for a tunnel before it can
    // send the request itself, so the refusal arrives where a response might be expected.
    const std::string far_end = "https://127.0.0.1:9";
    const Json asset = {{"assetCode", "A"}, {"type", "models"}, {"productCode", "P"}};
    const std::vector<Json> calls = {
        call(1, "download_file",
             {{"url", far_end + "/a.zip"},
              {"filePath", (temp_.path() / "a.zip").string()},
              {"extractPath", (temp_.path() / "a").string()},
              {"asset", asset}}),
        call(2, "download_asset_snapshot",
             {{"url", far_end + "/snapshot"}, {"key", key(32)}, {"forceDownload", true}}),
        call(3, "get_application_updates", Json::object()),
    };
    std::vector<std::string> lines;
    for (const Json& line : calls) lines.push_back(to_compact_text(line));
    // Starts the host directly because `run` passes neither `--site-base` nor proxy settings. All
    // four proxy variables are set, so the outcome does not hang on values inherited from the
    // machine running the tests.
    const test::HostRun run =
        test::run_host(WF_HOST_PATH, {"--site-base", far_end},
                       {"XDG_CONFIG_HOME=" + (temp_.path() / "config").string(),
                        "XDG_DATA_HOME=" + (temp_.path() / "data").string(),
                        "XDG_CACHE_HOME=" + (temp_.path() / "cache").string(),
                        "https_proxy=" + proxy.url(), "HTTPS_PROXY=", "no_proxy=", "NO_PROXY="},
                       lines);
    std::map<Json, std::string> errors;
    for (const std::string& line : run.output_lines) {
        const Json parsed = Json::parse(line);
        // Events have no id and are skipped. A call that succeeded gives an empty text, which then
        // fails the comparisons below instead of going unnoticed.
        if (parsed.contains("id")) errors[parsed["id"]] = parsed.value("error", "");
    }
    const std::string refused = "CONNECT tunnel failed, response 403";
    // The reason is the same for the three calls, but the text in front of it depends on the
    // command, and the snapshot download adds none.
    EXPECT_EQ(errors[1], "Failed to start download: " + refused) << run.error_output;
    EXPECT_EQ(errors[2], refused);
    EXPECT_EQ(errors[3], "HTTP request failed: " + refused);
    // One request for each call: a refused tunnel is not tried again, and no fetch goes around the
    // proxy.
    EXPECT_EQ(proxy.requests().size(), 3u);
}

}  // namespace
}  // namespace wf
