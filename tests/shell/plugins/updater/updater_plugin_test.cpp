// The updater's commands as the page calls them (check, download, install by resource id) on the
// headless shell, against an https test server, replacing a stand-in program in a temporary folder.
#include "shell/plugins/updater/updater_plugin.h"

#include "shell/plugins/updater/release_manifest.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iterator>
#include <random>

#include "shell/application.h"
#include "shell/headless/headless_shell.h"
#include "shell/plugins/updater/https_test_server.h"
#include "shell/plugins/updater/test_programs.h"
#include "shell/plugins/updater/test_signing.h"
#include "shell/test_paths.h"

namespace wf {
namespace {

namespace fs = std::filesystem;

// Serves a signed release from a local https server and drives the updater's commands through a
// complete application built around a placeholder program. This helper packs one executable entry
// into a gzip-compressed tar in memory. A test that needs a release registers its routes first and
// then calls start(), which has to come before call() because it creates the application. The
// resource id answered by check links the later download and install to the same update.
std::string single_file_package(const std::string& data) {
    std::string bytes;
    archive* writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    archive_write_open(
        writer, &bytes, nullptr,
        [](archive*, void* out, const void* buffer, size_t length) -> la_ssize_t {
            static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
            // libarchive reads the return value as the number of bytes consumed, so the whole
            // block has to be reported.
            return static_cast<la_ssize_t>(length);
        },
        nullptr);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "wrenfold");
    archive_entry_set_mode(entry, AE_IFREG | 0755);
    // A tar header precedes its data and carries the length, so the size must be set before the
    // header is written.
    archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
    archive_write_header(writer, entry);
    archive_write_data(writer, data.data(), data.size());
    archive_entry_free(entry);
    // Closing pushes the end of the archive and the gzip trailer into the string; returning before
    // it would give a truncated package.
    archive_write_close(writer);
    archive_write_free(writer);
    return bytes;
}

std::string incompressible_bytes(size_t size) {
    // The fixed seed yields the same bytes on every run, so a failure can be repeated.
    std::mt19937_64 random(35);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

class UpdaterPluginTest : public ::testing::Test {
protected:
    void start(const std::string& pubkey) {
        program = temp.path() / "bin/wrenfold";
        fs::create_directories(program.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the application is built.
        std::ofstream(program) << "old program";
        // What an install killed halfway left; the start removes it.
        std::ofstream(program.string() + ".update") << "partial";
        shell = std::make_unique<HeadlessShell>(
            std::make_unique<test::FolderPaths>(temp.path()),
            [](std::string_view, const Json&) -> Status { return {}; });
        AppContext context = build_app_context();
        // Assigning the whole array leaves the test server as the one endpoint, whatever the
        // built-in settings list.
        context.plugin_settings["updater"]["endpoints"] =
            OrderedJson::array({server.url("/stable/latest.json")});
        context.plugin_settings["updater"]["pubkey"] = pubkey;
        context.settings.update_ca_pem = updater::test::read_test_file("update-ca.pem");
        ApplicationBuilder builder;
        builder.add_plugin(make_updater_plugin(program));
        auto built = builder.build(std::move(context), *shell);
        ASSERT_TRUE(built.ok()) << built.error_text();
        app = std::move(built).value();
    }

    // Turns the asynchronous answer into a blocking one. The promise is shared with the responder,
    // so an answer arriving after the timeout still has somewhere to go. After 60 seconds without
    // one the caller gets a "no answer" rejection instead of hanging.
    CallOutcome call(std::string name, Json args) {
        auto answer = std::make_shared<std::promise<CallOutcome>>();
        std::future<CallOutcome> future = answer->get_future();
        app->handle_call(CommandCall{std::move(name), std::move(args), "main", true},
                         Responder([answer](CallOutcome outcome) { answer->set_value(outcome); }));
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            return CallOutcome::rejected("no answer");
        return future.get();
    }

    // Members are destroyed from the bottom up: the application before the shell it was built on,
    // and the folder last.
    test::TempFolder temp;
    updater::test::HttpsTestServer server;
    fs::path program;
    std::unique_ptr<HeadlessShell> shell;
    std::unique_ptr<Application> app;
};

TEST_F(UpdaterPluginTest, ChecksDownloadsAndInstallsByResourceId) {
    const updater::test::TestKey key = updater::test::TestKey::generate(9);
    // A program of a real one's size, which neither packs nor unpacks small, under the plug-in's
    // own size limits.
    const std::string new_program = updater::test::elf_program(incompressible_bytes(6 << 20));
    const std::string package = single_file_package(new_program);
    // The platform entry is keyed by current_target(), so it matches whatever machine runs the
    // test. The signature covers the compressed package as it is served, not the program inside
    // it.
    const std::string manifest =
        R"({"version":"1.6.0","notes":"Faster","pub_date":"2026-01-02T00:00:00Z",)"
        R"("platforms":{")" +
        updater::current_target() + R"(":{"url":")" + server.url("/p.tar.gz") +
        R"(","signature":")" + key.sign(package, true) + R"("}}})";
    // The handlers read the manifest and the package by reference, so both must stay in scope
    // while the updater may still fetch.
    server.server().Get("/stable/latest.json",
                        [&](const httplib::Request& request, httplib::Response& response) {
                            server.record(request);
                            response.set_content(manifest, "application/json");
                        });
    server.server().Get("/p.tar.gz",
                        [&](const httplib::Request& request, httplib::Response& response) {
                            server.record(request);
                            response.set_content(package, "application/gzip");
                        });
    start(key.public_key_setting());
    EXPECT_FALSE(fs::exists(program.string() + ".update"));

    // No check has handed out an id yet, so a guessed 1 must be refused.
    CallOutcome early = call("plugin:updater|install", {{"rid", 1}});
    EXPECT_FALSE(early.ok);

    const Json headers = {{"Authorization", "Basic dXBkYXRlcw=="}};
    CallOutcome checked = call("plugin:updater|check", {{"headers", headers}});
    ASSERT_TRUE(checked.ok) << checked.value.dump();
    EXPECT_EQ(checked.value["version"], "1.6.0");
    EXPECT_EQ(checked.value["currentVersion"], "1.5.1");
    EXPECT_EQ(checked.value["date"], "2026-01-02T00:00:00Z");
    EXPECT_EQ(checked.value["body"], "Faster");
    const Json rid = checked.value["rid"];

    // The same id is refused here and accepted after the download, so a premature install must not
    // use the update up.
    CallOutcome not_downloaded = call("plugin:updater|install", {{"rid", rid}});
    ASSERT_FALSE(not_downloaded.ok);
    EXPECT_EQ(not_downloaded.value, "the update has not been downloaded");

    // Download takes its headers as a list of pairs, while check above took an object; both forms
    // have to reach the server.
    CallOutcome downloaded =
        call("plugin:updater|download",
             {{"rid", rid},
              {"headers", Json::array({Json::array({"Authorization", "Basic dXBkYXRlcw=="})})}});
    ASSERT_TRUE(downloaded.ok) << downloaded.value.dump();
    CallOutcome installed = call("plugin:updater|install", {{"rid", rid}});
    ASSERT_TRUE(installed.ok) << installed.value.dump();
    std::ifstream in(program, std::ios::binary);
    // Compared whole, not printed: megabytes of bytes would bury the report.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == new_program)
        << "the installed program is not the package's";
    // Exactly two entries are expected, one for the manifest and one for the package, so a
    // repeated fetch or a dropped header fails here.
    EXPECT_EQ(server.authorizations(),
              (std::vector<std::string>{"Basic dXBkYXRlcw==", "Basic dXBkYXRlcw=="}));
}

TEST_F(UpdaterPluginTest, AnUnsetKeyDisablesUpdates) {
    start("");
    // Capturing begins after start(), so only what the check prints is searched. It is ended
    // before the first ASSERT, which could otherwise leave the test with stderr still redirected.
    testing::internal::CaptureStderr();
    CallOutcome checked = call("plugin:updater|check", Json::object());
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(checked.ok);
    EXPECT_EQ(checked.value, "updates are disabled: no update public key is configured");
    EXPECT_NE(printed.find("Updates are disabled: no update public key is configured"),
              std::string::npos);
    EXPECT_TRUE(server.authorizations().empty()) << "nothing is fetched without a key";
}

TEST_F(UpdaterPluginTest, RefusesHeadersThatWouldSplitTheRequest) {
    start(updater::test::TestKey::generate(1).public_key_setting());
    // A line break ends a header in HTTP/1.1, so this value would go out as two headers, X-A and
    // X-Injected.
    CallOutcome checked =
        call("plugin:updater|check", {{"headers", {{"X-A", "b\r\nX-Injected: 1"}}}});
    ASSERT_FALSE(checked.ok);
    EXPECT_TRUE(server.authorizations().empty());
}

}  // namespace
}  // namespace wf
