#pragma once

#include "library/files/folder_revealer.h"

namespace wf {

// posix_spawnp with the program searched on PATH; a detached thread reaps the child.
class PosixProcessLauncher final : public ProcessLauncher {
public:
    Status start_detached(const std::string& program,
                          const std::vector<std::string>& arguments) override;
};

}  // namespace wf
