#pragma once

#include "bridge/command_table.h"

namespace wf {

// Adds `download_file` (a task command).
void register_download_commands(CommandTable& table);

}  // namespace wf
