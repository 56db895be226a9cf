#pragma once
// The `drag` plug-in as start-up registers it: on a windowed shell it drags with GTK from the
// shell's windows; a shell without windows (headless) has no native window to drag from.

#include <memory>

#include "shell/plugin.h"
#include "shell/shell_backend.h"

namespace wf::drag {

std::unique_ptr<Plugin> make_startup_drag_plugin(ShellBackend& shell);

}  // namespace wf::drag
