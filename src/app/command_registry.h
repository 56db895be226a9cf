#pragma once

#include <memory>

#include "bridge/command_table.h"

namespace wf {

// The table of every command this build offers, assembled from the subsystems.
std::shared_ptr<const CommandTable> make_command_table();

}  // namespace wf
