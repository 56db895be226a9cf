#pragma once
// `encrypt` and `decrypt`.

#include "bridge/command_table.h"

namespace wf {

void register_crypto_commands(CommandTable& table);

}  // namespace wf
