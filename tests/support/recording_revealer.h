#pragma once
// A folder revealer that records the folders it is asked to show and answers `failure`.

#include <string>
#include <vector>

#include "common/result.h"
#include "library/files/folder_revealer.h"

namespace wf::test {

class RecordingRevealer final : public FolderRevealer {
public:
    Status reveal(const std::string& folder) override {
        folders.push_back(folder);
        return failure;
    }
    std::vector<std::string> folders;
    Status failure;
};

}  // namespace wf::test
