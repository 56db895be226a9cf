#pragma once
// The Linux file browser: the desktop's file manager through the freedesktop FileManager1
// interface on the session bus when one is there, else `gio open`, else `xdg-open`.

#include <memory>

#include "library/files/folder_revealer.h"

namespace wf {

class FileManagerBus {
public:
    virtual ~FileManagerBus() = default;
    // Asks the file manager service to show `folder`; false when no such service is present.
    virtual bool show_folder(const std::string& folder) = 0;
};

class DesktopFolderRevealer final : public FolderRevealer {
public:
    DesktopFolderRevealer(std::unique_ptr<FileManagerBus> bus,
                          std::unique_ptr<ProcessLauncher> launcher)
        : bus_(std::move(bus)), launcher_(std::move(launcher)) {}

    Status reveal(const std::string& folder) override;

private:
    std::unique_ptr<FileManagerBus> bus_;
    std::unique_ptr<ProcessLauncher> launcher_;
};

std::unique_ptr<FileManagerBus> make_session_file_manager_bus();

}  // namespace wf
