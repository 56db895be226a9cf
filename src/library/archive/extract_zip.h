#pragma once
// Writes every entry of an archive below a destination folder, in central-directory order, and
// lists the files written. Entry names that could land outside the destination are refused;
// nothing of the archive's stored metadata (times, permissions, links) is applied.

#include <string>
#include <vector>

#include "common/result.h"
#include "library/records/asset_records.h"

namespace wf {

// Stops at the first failing entry with its text (the system's, the reader's, or
// "File cannot be extracted to destination file path"); what was written before stays.
Result<std::vector<AssetContent>> extract_zip(const std::string& archive_path,
                                              const std::string& destination);

}  // namespace wf
