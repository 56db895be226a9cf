#pragma once
// Registers this program as the current user's handler of URL schemes on a freedesktop system:
// a desktop entry in $XDG_DATA_HOME/applications naming the program, and the default handler
// for "x-scheme-handler/<scheme>" in $XDG_CONFIG_HOME/mimeapps.list.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace wf {

Status register_scheme_handlers(const std::vector<std::string>& schemes,
                                const std::filesystem::path& executable,
                                const std::string& application_id, const std::string& name);

// One argument of a desktop entry's Exec line, quoted when it needs to be.
std::string quote_exec_argument(const std::string& argument);

}  // namespace wf
