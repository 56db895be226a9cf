/*
 * Creates the plug-ins in a fixed order, which run_application keeps as it moves them one by one
 * into the ApplicationBuilder.
 */
#include "app/startup_plugins.h"

#include "app/deep_link/deep_link_plugin.h"
#include "app/deep_link/single_instance_plugin.h"
#include "drag/plugin/startup_drag_plugin.h"
#include "shell/plugins/desktop_plugins.h"
#include "shell/plugins/updater/updater_plugin.h"

namespace wf {

std::vector<std::unique_ptr<Plugin>> make_startup_plugins(
    ShellBackend& shell, const std::vector<std::string>& arguments) {
    std::vector<std::unique_ptr<Plugin>> plugins;
    plugins.push_back(std::make_unique<SingleInstancePlugin>());
    // setup_app looks this one up as "deep-link" and casts it to DeepLinkPlugin to call
    // register_all; with another type here that step would be skipped without an error.
    plugins.push_back(std::make_unique<DeepLinkPlugin>(arguments));
    plugins.push_back(make_fs_plugin());
    plugins.push_back(make_process_plugin());
    plugins.push_back(make_shell_plugin());
    plugins.push_back(make_dialog_plugin());
    plugins.push_back(make_os_plugin());
    plugins.push_back(drag::make_startup_drag_plugin(shell));
    plugins.push_back(make_clipboard_plugin());
    plugins.push_back(make_updater_plugin(running_program_path()));
    return plugins;
}

}  // namespace wf
