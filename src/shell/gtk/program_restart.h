#pragma once
// The process plug-in's restart: this process becomes a new run of the program, in place.

#include <string>
#include <vector>

#include "common/result.h"

namespace wf {

// The program file this process was started from; empty when it cannot be told. Read at start:
// restart runs the file of that name as it is then.
std::string running_program_file();

// Replaces this process's image with `program_path` (this process's own image when empty),
// started with `arguments` (program first). Returns only when that failed.
Status restart_program(const std::string& program_path, std::vector<std::string> arguments);

}  // namespace wf
