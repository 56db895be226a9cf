#include "library/files/desktop_folder_revealer.h"

#include "library/files/posix_process_launcher.h"

namespace wf {

Status DesktopFolderRevealer::reveal(const std::string& folder) {
    if (bus_ && bus_->show_folder(folder)) return {};
    // The folder is one argument: a name with spaces or leading dashes cannot become options.
    Status opened = launcher_->start_detached("gio", {"open", "--", folder});
    if (opened) return opened;
    return launcher_->start_detached("xdg-open", {folder});
}

std::unique_ptr<FolderRevealer> make_platform_folder_revealer() {
    return std::make_unique<DesktopFolderRevealer>(make_session_file_manager_bus(),
                                                   std::make_unique<PosixProcessLauncher>());
}

}  // namespace wf
