/*
 * Checks the permission data compiled into the program and the two mechanisms that apply it.
 * compiled_grant() supplies the commands, windows and folders, check_plugin_call measures a call
 * against them, and glob_matches decides on patterns. The expected counts and lists mirror the
 * grant, so they have to change along with it.
 */
#include <gtest/gtest.h>

#include "shell/permissions/glob.h"
#include "shell/permissions/resolved_grant.h"

namespace wf {
namespace {

// The defaults describe a call from the main window on a local page, so a case names only what
// departs from that.
PluginCall call_of(std::string plugin, std::string command, std::string label = "main",
                   bool local = true) {
    PluginCall call;
    call.plugin = std::move(plugin);
    call.command = std::move(command);
    call.window_label = std::move(label);
    call.from_local_page = local;
    return call;
}

TEST(ResolvedGrant, CompiledGrantHoldsTheWholeSet) {
    const ResolvedGrant& grant = compiled_grant();
    // The exact number makes a command added to or dropped from the grant show up here, even if it
    // is not in the list below.
    EXPECT_EQ(grant.commands.size(), 122u);
    EXPECT_EQ(grant.window_patterns, std::vector<std::string>{"main"});
    EXPECT_TRUE(grant.local_pages_only);
    EXPECT_EQ(grant.fs_allow, (std::vector<std::string>{"$APPDATA/*", "$RESOURCE/assets/*"}));
    EXPECT_TRUE(grant.fs_deny.empty());
    // Every command the front end calls is granted.
    for (const char* name :
         {"plugin:clipboard-manager|write_text", "plugin:dialog|open", "plugin:drag|start_drag",
          "plugin:event|emit", "plugin:event|listen", "plugin:event|unlisten",
          "plugin:fs|read_text_file", "plugin:path|resolve", "plugin:path|resolve_directory",
          "plugin:process|restart", "plugin:shell|open", "plugin:updater|check",
          "plugin:updater|download", "plugin:updater|install", "plugin:os|hostname"})
        EXPECT_EQ(grant.commands.count(name), 1u) << name;
}

TEST(ResolvedGrant, ChecksCommandWindowAndPage) {
    const ResolvedGrant& grant = compiled_grant();
    struct Case {
        PluginCall call;
        const char* refusal;  // nullptr when allowed
    };
    // Command, window label and page must each pass, and the refusal text is the same whichever of
    // them failed. Names are compared whole: "read_text_file_lines" gains nothing from
    // "read_text_file", nor "main2" or an empty label from "main". The last case is a granted
    // command in the right window, refused only because the page is not local.
    const Case cases[] = {
        {call_of("window", "set_title"), nullptr},
        {call_of("shell", "open"), nullptr},
        {call_of("fs", "read_text_file"), nullptr},
        {call_of("menu", "popup"), nullptr},
        {call_of("window", "set_size"), "Command plugin:window|set_size not allowed by ACL"},
        {call_of("shell", "execute"), "Command plugin:shell|execute not allowed by ACL"},
        {call_of("fs", "read_text_file_lines"),
         "Command plugin:fs|read_text_file_lines not allowed by ACL"},
        {call_of("nothing", "at_all"), "Command plugin:nothing|at_all not allowed by ACL"},
        {call_of("window", "set_title", "other"),
         "Command plugin:window|set_title not allowed by ACL"},
        {call_of("window", "set_title", "main2"),
         "Command plugin:window|set_title not allowed by ACL"},
        {call_of("window", "set_title", ""), "Command plugin:window|set_title not allowed by ACL"},
        {call_of("shell", "open", "main", false), "Command plugin:shell|open not allowed by ACL"},
    };
    for (const Case& c : cases) {
        // The error text is read only from a failed status. A call that was wrongly allowed yields
        // an empty string, which differs from the expected refusal.
        Status checked = check_plugin_call(grant, c.call);
        if (!c.refusal)
            EXPECT_TRUE(checked.ok()) << c.call.plugin << "|" << c.call.command;
        else
            EXPECT_EQ(checked.ok() ? "" : checked.error_text(), c.refusal);
    }
}

TEST(ResolvedGrant, MalformedDataIsReported) {
    // Valid JSON that lacks the expected fields has to fail just like text that is not JSON, and
    // must not pass as an empty grant.
    EXPECT_FALSE(parse_resolved_grant("{}").ok());
    EXPECT_FALSE(parse_resolved_grant("not json").ok());
}

TEST(Glob, SingleStarStaysInOnePart) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"main", "main", true},  {"main", "main2", false}, {"*", "file", true},
        {"*", "a/b", false},     {"**", "a/b", true},      {"a/*", "a/b", true},
        {"a/*", "a/b/c", false}, {"a/**", "a/b/c", true},  {"?", "a", true},
        {"?", "/", false},       {"*.txt", "x.txt", true}, {"*.txt", "x.json", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glob_matches(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
}

}  // namespace
}  // namespace wf
