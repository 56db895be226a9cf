#pragma once
// Whole-file reads and crash-safe whole-file writes. Failures carry the system's text
// ("Permission denied (os error 13)", "Is a directory (os error 21)").

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wf {

// Writes every byte, resuming after interrupted and partial writes.
Status write_all(int fd, std::string_view bytes);

Result<std::string> read_whole_file(const std::filesystem::path& path);

// Reads a regular file (links followed) of at most `max_bytes`. Anything else, a pipe or a
// device included, is refused without waiting on it, and so is a longer file.
Result<std::string> read_small_regular_file(const std::filesystem::path& path, size_t max_bytes);

// Writes `bytes` into a new file at `temporary`, syncs it and renames it over `destination`, so
// that readers see either the old content or the new, never a cut file. Whatever stood at
// `temporary` before is removed first; on failure `temporary` is removed again.
Status write_then_rename(const std::filesystem::path& temporary,
                         const std::filesystem::path& destination, std::string_view bytes);

// write_then_rename through a temporary file beside `path`. A symbolic link at `path` is kept:
// its target is replaced. Callers serialise replacements of one path.
Status replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace wf
