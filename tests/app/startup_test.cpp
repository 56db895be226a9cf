// Start-up on a scripted back end: order of assembly, the context, and the exit codes.
#include <gtest/gtest.h>

#include <functional>

#include "app/command_registry.h"
#include "app/run_application.h"
#include "app/startup_plugins.h"
#include "product_identity.h"
#include "scripted_backend.h"
#include "shell/application.h"

namespace {

using namespace wf;
using wf::test::ScriptedBackend;

// The plug-in names are copied inside inspect, while the application is alive; window and exit
// code are read from the back end after the run.
TEST(Startup, AssemblesInOrderAndExitsZeroWhenTheWindowCloses) {
    ScriptedBackend backend;
    std::vector<std::string> plugin_names;
    backend.inspect = [&](Application& app) {
        for (const auto& plugin : app.plugins()) plugin_names.emplace_back(plugin->name());
    };
    EXPECT_EQ(run_application(backend), 0);

    // No window existed when the loop started, so the window is created from the ready callback
    // and not earlier.
    EXPECT_TRUE(backend.ran_before_ready);
    ASSERT_EQ(backend.windows.size(), 1u);
    // The configuration must arrive at the back end unchanged, so these values are a second copy
    // that has to be updated together with it.
    const WindowConfig& window = backend.windows[0];
    EXPECT_EQ(window.label, "main");
    EXPECT_EQ(window.url, "index.html");
    EXPECT_EQ(window.title, "Quorvane Wrenfold");
    EXPECT_EQ(window.width, 1440);
    EXPECT_EQ(window.height, 900);
    EXPECT_EQ(window.min_width, 350);
    EXPECT_EQ(window.min_height, 620);
    EXPECT_EQ(window.theme, "dark");

    // The shell's own plug-ins (event, app, path, window) come first; then the ten, in order.
    ASSERT_GE(plugin_names.size(), 10u);
    // Counted from the end, so a further plug-in of the shell does not break the test. The size
    // check above must come first, since stepping back ten places in a shorter list is undefined.
    EXPECT_EQ(std::vector<std::string>(plugin_names.end() - 10, plugin_names.end()),
              (std::vector<std::string>{"single-instance", "deep-link", "fs", "process", "shell",
                                        "dialog", "os", "drag", "clipboard-manager", "updater"}));
}

// The modes are part of the contract: connector commands run in order with one another, two quick
// ones run inline, and the rest are tasks. A new command needs a row here.
TEST(Startup, EveryCommandOfTheListIsRegisteredWithItsRunMode) {
    const std::pair<std::string_view, RunMode> expected[] = {
        {"load_user_preferences", RunMode::Task},
        {"save_user_preferences", RunMode::Task},
        {"get_application_updates", RunMode::Task},
        {"get_version", RunMode::Inline},
        {"quit_wrenfold", RunMode::Task},
        {"download_file", RunMode::Task},
        {"download_asset_snapshot", RunMode::Task},
        {"load_manifests", RunMode::Task},
        {"manage_subfolders", RunMode::Task},
        {"create_subfolders", RunMode::Task},
        {"check_file_paths_exist", RunMode::Inline},
        {"show_in_file_browser", RunMode::Task},
        {"encrypt", RunMode::Task},
        {"decrypt", RunMode::Task},
        {"connect", RunMode::InOrder},
        {"disconnect", RunMode::InOrder},
        {"send_message", RunMode::InOrder},
    };
    const auto table = make_command_table();
    // The equal count catches a name added to the program's list but not here, which the loop,
    // going over the expected rows, would miss.
    ASSERT_EQ(std::size(kCommandNames), std::size(expected));
    for (const auto& [name, mode] : expected) {
        const CommandTable::Entry* entry = table->find(name);
        // Ends the test before a null entry is read on the next line.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->mode, mode) << name;
    }
}

TEST(Startup, WindowFailureEndsWith101AndTheSetupText) {
    ScriptedBackend backend;
    // The window is asked for during set-up, so its failure is reported with the same prefix and
    // code as a refused scheme registration.
    backend.fail_window = true;
    ::testing::internal::CaptureStderr();
    const int code = run_application(backend);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 101);
    EXPECT_EQ(printed, "Failed to setup app: no display\n");
}

TEST(Startup, ContextCarriesOneVersionAndTheConfiguration) {
    const AppContext context = build_app_context();
    EXPECT_EQ(context.version, "1.5.1");
    // The version is held both as text and as a parsed value, and the two must agree.
    EXPECT_EQ(context.package.version.to_string(), "1.5.1");
    EXPECT_EQ(context.product_name, "Quorvane Wrenfold");
    EXPECT_EQ(context.identifier, "com.quorvane.wrenfold");
    // The names code uses before the context exists come from the same file.
    EXPECT_EQ(generated::kAppIdentifier, context.identifier);
    EXPECT_EQ(generated::kProductName, context.product_name);
    EXPECT_EQ(context.package.package_name, "quorvane-wrenfold");
    EXPECT_EQ(context.windows.size(), 1u);
    // Compared as compact text, so an extra key or a second scheme would fail as well.
    EXPECT_EQ(to_compact_text(context.plugin_settings["deep-link"]),
              R"({"desktop":{"schemes":["quorvanewrenfold"]}})");
    const OrderedJson& updater = context.plugin_settings["updater"];
    // Collecting all the keys makes an unexpected updater setting fail the test, not just a
    // missing one.
    std::vector<std::string> keys;
    for (const auto& [key, value] : updater.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"endpoints", "pubkey", "windows"}));
    EXPECT_EQ(to_compact_text(updater["windows"]), R"({"installMode":"passive"})");
    const std::string endpoint = updater["endpoints"][0].get<std::string>();
    // A search limited to position 0 is a prefix test. Only the beginning and the channel path are
    // checked, leaving the host free to change.
    EXPECT_EQ(endpoint.rfind("https://", 0), 0u);
    EXPECT_NE(endpoint.find("/stable/latest.json"), std::string::npos);
    // The icon is the decoded 32x32 image: opaque inside, transparent in the rounded corners.
    EXPECT_EQ(context.default_window_icon.size(), 4096u);
    EXPECT_EQ(context.default_window_icon[3], 0);
    EXPECT_EQ(context.default_window_icon[(16 * 32 + 16) * 4 + 3], 255);
}

}  // namespace
