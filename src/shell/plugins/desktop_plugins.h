#pragma once
// The platform plug-ins of start-up that this shell provides: fs, process, shell, dialog, os and
// clipboard-manager. Their desktop work goes through ShellBackend::desktop().

#include <memory>

#include "shell/plugin.h"

namespace wf {

std::unique_ptr<Plugin> make_fs_plugin();
std::unique_ptr<Plugin> make_process_plugin();
std::unique_ptr<Plugin> make_shell_plugin();
std::unique_ptr<Plugin> make_dialog_plugin();
std::unique_ptr<Plugin> make_os_plugin();
std::unique_ptr<Plugin> make_clipboard_plugin();

// The os plug-in's start-up values, handed to the page with the bridge script.
Json os_startup_values();

}  // namespace wf
