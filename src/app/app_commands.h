#pragma once
// `get_version` and `quit_wrenfold`.

#include "bridge/command_table.h"

namespace wf {

void register_app_commands(CommandTable& table);

}  // namespace wf
