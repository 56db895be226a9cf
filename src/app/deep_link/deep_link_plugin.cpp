/*
 * Turns a command line into a stored URL and a page event. This process's own arguments come in
 * through start, and handle_cli_arguments can also be called with another launch's; get_current
 * answers from the same locked value.
 */
#include "app/deep_link/deep_link_plugin.h"

#include "app/deep_link/deep_link_urls.h"
#include "shell/application.h"

namespace wf {

Status DeepLinkPlugin::start(Application& app) {
    handle_cli_arguments(app, arguments_);
    return {};
}

Status DeepLinkPlugin::register_all(Application& app) {
    return app.backend().register_url_schemes(app.context().deep_link_schemes);
}

void DeepLinkPlugin::handle_cli_arguments(Application& app,
                                          const std::vector<std::string>& arguments) {
    const auto url = opened_url_from_command_line(arguments, app.context().deep_link_schemes);
    if (!url) return;
    // Stored before the event is sent, so a listener that asks get_current in response finds this
    // URL. The new list replaces the previous one.
    current_.with_locked([&](auto& current) { current = std::vector<std::string>{*url}; });
    (void)app.events().emit(kDeepLinkEvent.name(), Json::array({*url}));
}

bool DeepLinkPlugin::handle(Application&, const PluginCall& call, const Responder& responder) {
    if (call.command != "get_current") return false;
    const Json current =
        current_.with_locked([](const auto& urls) { return urls ? Json(*urls) : Json(nullptr); });
    responder.resolve(current);
    return true;
}

}  // namespace wf
