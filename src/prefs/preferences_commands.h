#pragma once
// `load_user_preferences` and `save_user_preferences`.

#include "bridge/command_table.h"

namespace wf {

void register_preferences_commands(CommandTable& table);

}  // namespace wf
