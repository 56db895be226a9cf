#pragma once
// A platform plug-in: a named set of commands the page calls as "plugin:<name>|<command>", plus
// work it does when the application is built (in registration order, before any window).

#include <string>
#include <string_view>

#include "bridge/command_call.h"
#include "common/result.h"
#include "json/json.h"

namespace wf {

class Application;

struct PluginCall {
    std::string plugin;   // "fs"
    std::string command;  // "read_text_file"
    ArgsPayload args = Json::object();
    std::string window_label = "main";
    // False for a call from a page that is not the application's own (a remote page).
    bool from_local_page = true;
};

class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string_view name() const = 0;
    // Runs while the application is built; a failure fails the build.
    virtual Status start(Application&) { return {}; }
    // Handles one command of this plug-in and answers it through `responder`; false when the
    // plug-in has no such command.
    virtual bool handle(Application&, const PluginCall&, const Responder&) { return false; }
};

// "plugin:fs|read_text_file" -> {"fs", "read_text_file"}; false for a name of another form.
bool split_plugin_command(std::string_view invoke_name, std::string& plugin, std::string& command);

}  // namespace wf
