#pragma once
// `check_file_paths_exist`: is every file of an installed asset still there.

#include <vector>

#include "common/result.h"
#include "library/records/asset_records.h"

namespace wf {

// Tests each `filePath` in order; fails with "File does not exist: " and the first missing one.
Status check_file_paths_exist(const std::vector<AssetContent>& contents);

}  // namespace wf
