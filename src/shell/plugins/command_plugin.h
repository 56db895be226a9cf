#pragma once
// A plug-in as a table of commands. Each command answers inline on the main thread, on a worker
// of the task pool (disk work stays off the event loop), or through its own callback. Every
// call gets exactly one answer; an exception from a command is answered "internal error: <what>",
// as for the program's own commands.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "bridge/command_args.h"
#include "shell/application.h"
#include "shell/plugin.h"

namespace wf {

// "plugin:fs|open is not supported on this platform"
std::string not_supported_text(const PluginCall& call);

class CommandPlugin : public Plugin {
public:
    using Handler = std::function<void(Application&, const PluginCall&, const Responder&)>;
    using InlineCommand = std::function<Result<Json>(Application&, const PluginCall&)>;

    explicit CommandPlugin(std::string name) : name_(std::move(name)) {}
    std::string_view name() const override { return name_; }
    bool handle(Application& app, const PluginCall& call, const Responder& responder) override;

protected:
    void on(std::string command, Handler handler);
    void on_inline(std::string command, InlineCommand command_fn);
    // Runs on the task pool; the function must not touch the window or the page.
    void on_task(std::string command, InlineCommand command_fn);
    void on_unsupported(std::string command);

private:
    std::string name_;
    std::map<std::string, Handler, std::less<>> handlers_;
};

// The arguments of a plug-in call, read with the bridge's error texts.
inline CommandArgs args_of(const PluginCall& call) {
    return CommandArgs(call.command, call.args);
}

// "__CHANNEL__:12" -> 12: a channel of the page, as it travels in a call's arguments.
std::optional<uint64_t> parse_channel_reference(std::string_view text);

// An optional nested member `options.<key>` of the arguments; null when missing.
const Json& option_of(const PluginCall& call, std::string_view key);

}  // namespace wf
