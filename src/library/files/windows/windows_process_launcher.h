#pragma once

#include <string>

#include "library/files/folder_revealer.h"

namespace wf {

// CreateProcessW on a program given by its full path, with a command line quoted by the
// standard rules; the process and thread handles are closed at once.
class WindowsProcessLauncher final : public ProcessLauncher {
public:
    Status start_detached(const std::string& program,
                          const std::vector<std::string>& arguments) override;
};

// Explorer by its full path in the Windows folder, so no other "explorer" on the search path
// (or in the working folder) is ever started.
std::string explorer_program_path();

// Explorer on the folder, as its one argument.
class ExplorerFolderRevealer final : public FolderRevealer {
public:
    explicit ExplorerFolderRevealer(std::unique_ptr<ProcessLauncher> launcher)
        : launcher_(std::move(launcher)) {}
    Status reveal(const std::string& folder) override;

private:
    std::unique_ptr<ProcessLauncher> launcher_;
};

}  // namespace wf
