#pragma once
// `load_manifests`.

#include "bridge/command_table.h"

namespace wf {

void register_manifest_commands(CommandTable& table);

}  // namespace wf
