#pragma once
// The `deep-link` plug-in: registers the application's URL schemes, turns a command line that
// opens a URL of them into the event "deep-link://new-url", and answers the page's `get_current`.

#include <optional>
#include <string>
#include <vector>

#include "common/locked.h"
#include "events/page_events.h"
#include "shell/plugin.h"

namespace wf {

inline constexpr PageEvent kDeepLinkEvent{"deep-link://new-url"};

class DeepLinkPlugin final : public Plugin {
public:
    // `arguments` is this process's own command line, handled when the plug-in starts.
    explicit DeepLinkPlugin(std::vector<std::string> arguments)
        : arguments_(std::move(arguments)) {}

    std::string_view name() const override { return "deep-link"; }
    Status start(Application& app) override;
    bool handle(Application& app, const PluginCall& call, const Responder& responder) override;

    Status register_all(Application& app);
    // Sends "deep-link://new-url" when the command line opens a URL of the schemes.
    void handle_cli_arguments(Application& app, const std::vector<std::string>& arguments);

private:
    std::vector<std::string> arguments_;
    Locked<std::optional<std::vector<std::string>>> current_;
};

}  // namespace wf
