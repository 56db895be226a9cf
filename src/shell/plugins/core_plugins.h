#pragma once
// The plug-ins the shell provides itself, beside the ten platform plug-ins of start-up: event,
// app, path and window.

#include <memory>
#include <vector>

#include "shell/plugin.h"

namespace wf {

std::vector<std::unique_ptr<Plugin>> make_core_plugins();

}  // namespace wf
