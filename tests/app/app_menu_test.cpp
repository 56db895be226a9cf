// The native menu: its layout and the event each item sends to the page.
#include <gtest/gtest.h>

#include "app/menu/app_menu.h"
#include "recording_sink.h"
#include "shell/xdg_app_paths.h"

namespace {

using namespace wf;
using wf::test::RecordingSink;

// Each entry is flattened to "id|text|accelerator", or "-" for a separator, so one comparison per
// submenu covers order, ids, labels and shortcuts. An item without a shortcut ends in a bar, as
// "support|Support|" does.
TEST(NativeMenu, Layout) {
    const MenuBar bar = app_menu_bar();
    // This must stop the test on a mismatch, because bar[0] and bar[1] are read next.
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar[0].text, "File");
    EXPECT_EQ(bar[1].text, "Help");
    std::vector<std::string> file, help;
    for (const MenuEntry& e : bar[0].entries)
        file.push_back(
            e.kind == MenuEntry::Kind::Separator ? "-" : e.id + "|" + e.text + "|" + e.accelerator);
    for (const MenuEntry& e : bar[1].entries)
        help.push_back(
            e.kind == MenuEntry::Kind::Separator ? "-" : e.id + "|" + e.text + "|" + e.accelerator);
    EXPECT_EQ(file, (std::vector<std::string>{
                        "about|About Quorvane Wrenfold|", "-", "settings|Settings|CmdOrCtrl+P", "-",
                        "sign_out|Sign Out|CmdOrCtrl+Shift+Q", "quit|Quit|CmdOrCtrl+Q"}));
    EXPECT_EQ(help,
              (std::vector<std::string>{"get_connector_plugins|Get Connector Plugins|",
                                        "check_for_updates|Check for Updates|", "support|Support|",
                                        "privacy_policy|Privacy Policy|"}));
}

// Sends item ids through handle_menu_event and looks at what arrives in the page sink behind the
// hub. "quit" is not in the table because it ends the process; the death test below covers it.
TEST(NativeMenu, EachItemEmitsItsEvent) {
    EventHub hub;
    auto sink = std::make_shared<RecordingSink>();
    hub.set_page_sink(sink);
    XdgAppPaths paths("com.quorvane.wrenfold", "/tmp");
    BuildSettings settings;
    // The base ends in a slash, and the expected addresses still have a single slash before
    // "wrenfold-downloads" and "privacy-policy".
    settings.site_base = "https://www.example.com/";
    settings.support_base = "https://support.example.com";
    const AppHandle app(hub, paths, settings);

    struct Case {
        const char* id;
        const char* event;
        Json payload;
    };
    // A nullptr payload is JSON null, so those events must arrive with null and not with an empty
    // object.
    const Case cases[] = {
        {"settings", "open-preferences", nullptr},
        {"sign_out", "user-sign-out", nullptr},
        {"check_for_updates", "check-for-updates", nullptr},
        {"about", "open-about-modal", nullptr},
        {"get_connector_plugins",
         "open-external-url",
         {{"url", "https://www.example.com/wrenfold-downloads"}}},
        {"support", "open-external-url", {{"url", "http://support.example.com"}}},
        {"privacy_policy",
         "open-external-url",
         {{"url", "https://www.example.com/privacy-policy"}}},
    };
    for (const Case& c : cases) {
        // Without this, events of earlier cases would still be counted and the size check of 1
        // would fail from the second case on.
        sink->seen.clear();
        handle_menu_event(app, c.id);
        ASSERT_EQ(sink->seen.size(), 1u) << c.id;
        EXPECT_EQ(sink->seen[0].first, c.event);
        EXPECT_EQ(sink->seen[0].second, c.payload) << c.id;
    }
    // An id that no item has must be ignored without sending an event.
    sink->seen.clear();
    handle_menu_event(app, "no_such_item");
    EXPECT_TRUE(sink->seen.empty());

    // From here on the sink fails. The failure must end as one line on stderr that names the
    // event, and handle_menu_event must still return to its caller.
    sink->fail = true;
    ::testing::internal::CaptureStderr();
    handle_menu_event(app, "settings");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Failed to emit open-preferences event: page gone\n");
}

TEST(NativeMenuDeathTest, QuitEndsTheProcessWithZero) {
    EventHub hub;
    XdgAppPaths paths("com.quorvane.wrenfold", "/tmp");
    BuildSettings settings;
    const AppHandle app(hub, paths, settings);
    // The call runs in a child process, so its exit does not end the test program.
    EXPECT_EXIT(handle_menu_event(app, "quit"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
