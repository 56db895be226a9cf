#pragma once
// preferences.json in the application's configuration folder: where it is, how it is read (an
// unparsable file gives the defaults and is left alone) and how it is replaced (whole, never
// cut, one save at a time).

#include <filesystem>

#include "bridge/app_paths.h"
#include "common/result.h"
#include "prefs/preferences.h"

namespace wf {

inline constexpr std::string_view kPreferencesFileName = "preferences.json";

// The file's path; creates the configuration folder when it is missing.
Result<std::filesystem::path> preferences_file_path(const AppPaths& paths);

// The stored record. A missing file is first created with the defaults; a file that is not valid
// UTF-8 fails with "stream did not contain valid UTF-8"; one that does not parse gives the
// defaults and stays as it is.
Result<Preferences> read_preferences_file(const AppPaths& paths);

// Replaces the file with `preferences`.
Status write_preferences_file(const AppPaths& paths, const Preferences& preferences);

}  // namespace wf
