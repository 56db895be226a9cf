#include "app/startup_plugins.h"

#include "app/deep_link/deep_link_plugin.h"
#include "app/deep_link/single_instance_plugin.h"
#include "drag/plugin/startup_drag_plugin.h"
#include "shell/plugins/desktop_plugins.h"
#include "shell/plugins/updater/updater_plugin.h"

namespace wf {
namespace {

// A plug-in whose platform side this build does not provide yet: it takes its place in the order
// and answers none of its commands.
class PlaceholderPlugin final : public Plugin {
public:
    explicit PlaceholderPlugin(std::string_view name) : name_(name) {}
    std::string_view name() const override { return name_; }

private:
    std::string_view name_;
};

std::unique_ptr<Plugin> make_startup_plugin(std::string_view name, ShellBackend& shell,
                                            const std::vector<std::string>& arguments) {
    if (name == "single-instance") return std::make_unique<SingleInstancePlugin>();
    if (name == "deep-link") return std::make_unique<DeepLinkPlugin>(arguments);
    if (name == "drag") return drag::make_startup_drag_plugin(shell);
    if (name == "fs") return make_fs_plugin();
    if (name == "process") return make_process_plugin();
    if (name == "shell") return make_shell_plugin();
    if (name == "dialog") return make_dialog_plugin();
    if (name == "os") return make_os_plugin();
    if (name == "clipboard-manager") return make_clipboard_plugin();
    if (name == "updater") return make_updater_plugin(running_program_path());
    return std::make_unique<PlaceholderPlugin>(name);
}

}  // namespace

std::vector<std::unique_ptr<Plugin>> make_startup_plugins(
    ShellBackend& shell, const std::vector<std::string>& arguments) {
    std::vector<std::unique_ptr<Plugin>> plugins;
    for (std::string_view name : kStartupPluginOrder)
        plugins.push_back(make_startup_plugin(name, shell, arguments));
    return plugins;
}

}  // namespace wf
