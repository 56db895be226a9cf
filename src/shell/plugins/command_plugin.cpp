/*
 * Holds the command table behind the shell's plug-ins. A plug-in registers its commands while it
 * is constructed, and handle later looks a call up and runs the stored handler. The helpers differ
 * in where the work runs and who answers, but each stores its handler through on.
 */
#include "shell/plugins/command_plugin.h"

#include <charconv>

#include "bridge/run_and_answer.h"

namespace wf {

std::string not_supported_text(const PluginCall& call) {
    return "plugin:" + call.plugin + "|" + call.command + " is not supported on this platform";
}

bool CommandPlugin::handle(Application& app, const PluginCall& call, const Responder& responder) {
    auto it = handlers_.find(call.command);
    if (it == handlers_.end()) return false;
    // What a handler throws here is answered by Application::handle_call, as for any plug-in.
    it->second(app, call, responder);
    return true;
}

// Registering a name again replaces the earlier handler.
void CommandPlugin::on(std::string command, Handler handler) {
    handlers_[std::move(command)] = std::move(handler);
}

void CommandPlugin::on_inline(std::string command, InlineCommand command_fn) {
    on(std::move(command),
       [command_fn = std::move(command_fn)](Application& app, const PluginCall& call,
                                            const Responder& responder) {
           run_and_answer(responder, [&] { return command_fn(app, call); });
       });
}

void CommandPlugin::on_task(std::string command, InlineCommand command_fn) {
    on(std::move(command),
       [command_fn = std::move(command_fn)](Application& app, const PluginCall& call,
                                            const Responder& responder) {
           // The task can run after handle has returned, so the function, the call and the
           // responder are copied. The application is held by reference and must outlive the
           // queued tasks.
           const Status queued = app.tasks().spawn([command_fn, &app, call, responder]() noexcept {
               run_and_answer(responder, [&] { return command_fn(app, call); });
           });
           // A task that was not queued will never answer, so the refusal is sent from here.
           if (!queued) responder.reject(queued.error_text());
       });
}

void CommandPlugin::on_unsupported(std::string command) {
    on(std::move(command), [](Application&, const PluginCall& call, const Responder& responder) {
        responder.reject(not_supported_text(call));
    });
}

std::optional<uint64_t> parse_channel_reference(std::string_view text) {
    constexpr std::string_view kPrefix = "__CHANNEL__:";
    if (!text.starts_with(kPrefix)) return std::nullopt;
    const std::string_view digits = text.substr(kPrefix.size());
    uint64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The digits must fill the rest of the text: "__CHANNEL__:12x" stops at the x and gives none,
    // as does a number beyond 64 bits.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return id;
}

const Json& option_of(const PluginCall& call, std::string_view key) {
    // Static, so that the reference handed out for a missing option stays valid. A found option is
    // a reference into the call and lives only as long as it.
    static const Json kNull;
    const Json* object = std::get_if<Json>(&call.args);
    if (!object || !object->is_object()) return kNull;
    auto options = object->find("options");
    if (options == object->end() || !options->is_object()) return kNull;
    auto member = options->find(std::string(key));
    return member == options->end() ? kNull : *member;
}

}  // namespace wf
