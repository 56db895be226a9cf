#pragma once
// `get_application_updates`.

#include "bridge/command_table.h"

namespace wf {

void register_notices_commands(CommandTable& table);

}  // namespace wf
