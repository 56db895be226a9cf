#pragma once
// Decides whether a downloaded archive is worth extracting: it must exist, open, read as a ZIP
// archive and hold at least one entry. Only the central directory is read.

#include <string>

#include "common/result.h"

namespace wf {

Status validate_zip(const std::string& archive_path);

}  // namespace wf
