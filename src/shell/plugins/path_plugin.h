#pragma once
// The path plug-in: the application's folders and path arithmetic.

#include <memory>

#include "shell/plugin.h"

namespace wf {

std::unique_ptr<Plugin> make_path_plugin();

}  // namespace wf
