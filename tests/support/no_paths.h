#pragma once
// Application folders for tests whose commands must not touch the disk: every folder fails.

#include <filesystem>

#include "bridge/app_paths.h"

namespace wf::test {

class NoPaths final : public AppPaths {
public:
    Result<std::filesystem::path> app_config_dir() const override { return none(); }
    Result<std::filesystem::path> app_data_dir() const override { return none(); }
    Result<std::filesystem::path> app_cache_dir() const override { return none(); }
    Result<std::filesystem::path> resource_dir() const override { return none(); }
    Result<std::filesystem::path> document_dir() const override { return none(); }

private:
    Result<std::filesystem::path> none() const { return make_error("no folders in this test"); }
};

}  // namespace wf::test
