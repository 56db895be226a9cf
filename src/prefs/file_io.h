#pragma once
// Whole-file reads and crash-safe whole-file replacement. Failures carry the system's text
// ("Permission denied (os error 13)").

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wf {

Result<std::string> read_whole_file(const std::filesystem::path& path);

// Writes `bytes` to a temporary file beside `path`, syncs it and renames it over `path`, so that
// readers see either the old content or the new, never a cut file. A symbolic link at `path` is
// kept: its target is replaced. Callers serialise replacements of one path.
Status replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace wf
