#pragma once
// Installing a verified package on Linux (Windows runs the maker's installer instead:
// windows_installer.h): the package is a .tar.gz holding the program itself
// (one executable; the front end is embedded in it). The new program is written beside the
// running one and renamed over it, so that the program file is always whole; the old one stays
// as "<program>.backup" until the new one has started.

#include <cstdint>
#include <filesystem>

#include "common/result.h"

namespace wf::updater {

// No real program comes near this size; the package's program is refused above it.
inline constexpr uint64_t kMaxProgramSize = 512ull << 20;

// The package's program must be a program for this machine, neither empty nor larger than
// `size_limit`; it is written as "<program>.update" and renamed over `program`.
Status install_program(const std::filesystem::path& package, const std::filesystem::path& program,
                       uint64_t size_limit = kMaxProgramSize);

// The backup of the program replaced by the last install.
std::filesystem::path backup_of(const std::filesystem::path& program);
// Where an install writes the new program before the rename.
std::filesystem::path staged_update_of(const std::filesystem::path& program);

// Called once the (new) program runs: the backup is no longer needed, and a "<program>.update"
// left by an install that was killed halfway goes too.
void remove_install_leftovers(const std::filesystem::path& program);

}  // namespace wf::updater
