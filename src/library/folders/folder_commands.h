#pragma once
// `manage_subfolders` and `create_subfolders`.

#include "bridge/command_table.h"

namespace wf {

void register_folder_commands(CommandTable& table);

}  // namespace wf
