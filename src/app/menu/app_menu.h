#pragma once
// The native menu: "File" and "Help", and what each item does when chosen.

#include <string>

#include "bridge/app_handle.h"
#include "shell/shell_backend.h"

namespace wf {

class Application;

// The menu bar as the user sees it.
MenuBar app_menu_bar();
// Builds the menu and installs it with `handle_menu_event` as its handler.
Status build_app_menu(Application& app);

// Does what the item with `id` stands for; an unknown id does nothing.
void handle_menu_event(const AppHandle& app, const std::string& id);

std::string connector_plugins_url(const BuildSettings& settings);
std::string support_url(const BuildSettings& settings);
std::string privacy_policy_url(const BuildSettings& settings);

}  // namespace wf
