#pragma once

#include <string>

#include "common/result.h"

namespace wf {

// The whole file as bytes, or the system's text ("Is a directory (os error 21)").
Result<std::string> read_file_bytes(const std::string& path);

}  // namespace wf
