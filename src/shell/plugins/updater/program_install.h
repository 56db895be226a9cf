#pragma once
// Installing a verified package on Linux: the package is a .tar.gz holding the program itself
// (one executable; the front end is embedded in it). The new program is written beside the
// running one and renamed over it, so that the program file is always whole; the old one stays
// as "<program>.backup" until the new one has started.

#include <filesystem>

#include "common/result.h"

namespace wf::updater {

Status install_program(const std::filesystem::path& package, const std::filesystem::path& program);

// The backup of the program replaced by the last install.
std::filesystem::path backup_of(const std::filesystem::path& program);

// Called once the (new) program runs: the backup is no longer needed.
void remove_backup(const std::filesystem::path& program);

// The Windows installer modes ("passive", "basicUi", "quiet") run an installer program; this
// build has none and says so.
Status install_with_windows_installer(const std::filesystem::path& package);

}  // namespace wf::updater
