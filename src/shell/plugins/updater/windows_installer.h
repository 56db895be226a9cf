#pragma once
// Installing an update on Windows: the verified package is the maker's setup program. It is
// started in the configured install mode, and then this program ends, so that the installer can
// replace its files. The setup program takes "/P" for a passive run (a progress window, no
// questions) and "/S" for a quiet one (no window); "basicUi" starts it without a switch.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "common/unique_handle.h"

namespace wf::updater {

struct CloseWindowsHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ProcessHandle = UniqueHandle<HANDLE, CloseWindowsHandle>;

// The setup program's switch for an install mode ("passive", "basicUi", "quiet"); an error names
// any other mode.
Result<std::wstring> installer_switch(std::string_view install_mode);

// Starts `installer` in `install_mode` once its first bytes show a program for this machine;
// gives the started process.
Result<ProcessHandle> start_installer(const std::filesystem::path& installer,
                                      std::string_view install_mode);

// What the updater's install does: starts the installer, then calls `end_program` with it (in
// the program, that ends the process and does not return). Nothing ends when the start fails.
Status install_with_windows_installer(
    const std::filesystem::path& installer, std::string_view install_mode,
    const std::function<void(const ProcessHandle& installer)>& end_program);

}  // namespace wf::updater
