#pragma once
// `download_asset_snapshot`.

#include "bridge/command_table.h"

namespace wf {

void register_snapshot_commands(CommandTable& table);

}  // namespace wf
