#pragma once
// Opening a folder in the desktop's file browser, and starting programs, behind small seams so
// the commands can be tested without a desktop.

#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace wf {

class FolderRevealer {
public:
    virtual ~FolderRevealer() = default;
    // Starts the browser on `folder` without waiting for it; fails with the system's reason.
    virtual Status reveal(const std::string& folder) = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts `program` with `arguments` (each passed as one argument, never through a shell)
    // and does not wait for it; fails with the system's reason.
    virtual Status start_detached(const std::string& program,
                                  const std::vector<std::string>& arguments) = 0;
};

// The platform's file browser: Explorer on Windows; on Linux the desktop's file manager.
std::unique_ptr<FolderRevealer> make_platform_folder_revealer();

}  // namespace wf
