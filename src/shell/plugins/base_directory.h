#pragma once
// The named base folders of the path and fs plug-ins. A folder is given by name ("AppData",
// "AppCache", "Document", ...) or by its number in the platform's usual numbering (1 Audio,
// 2 Cache, 3 Config, 4 Data, 5 LocalData, 6 Document, 7 Download, 8 Picture, 9 Public, 10 Video,
// 11 Resource, 12 Temp, 13 AppConfig, 14 AppData, 15 AppLocalData, 16 AppCache, 17 AppLog,
// 18 Desktop, 19 Executable, 20 Font, 21 Home, 22 Runtime, 23 Template).

#include <filesystem>

#include "bridge/app_paths.h"
#include "common/result.h"
#include "json/json.h"

namespace wf {

Result<std::filesystem::path> base_directory(const Json& directory, const AppPaths& paths);

}  // namespace wf
