/*
 * Gives code under test a data folder without asking the platform, while the other folders report
 * an error, so a test notices when code reaches for one of them.
 */
#pragma once
// Application folders for tests: the data folder is the one given, or resolving it fails.

#include <filesystem>

#include "bridge/app_paths.h"

namespace wf::test {

class FixedAppPaths final : public AppPaths {
public:
    explicit FixedAppPaths(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {}
    // The empty path is the mark for failure: app_data_dir() then returns the same error as the
    // folders that are never available.
    static FixedAppPaths unresolvable() { return FixedAppPaths({}); }

    Result<std::filesystem::path> app_config_dir() const override { return missing(); }
    Result<std::filesystem::path> app_data_dir() const override {
        if (data_dir_.empty()) return missing();
        return data_dir_;
    }
    Result<std::filesystem::path> app_cache_dir() const override { return missing(); }
    Result<std::filesystem::path> resource_dir() const override { return missing(); }
    Result<std::filesystem::path> document_dir() const override { return missing(); }

private:
    static Result<std::filesystem::path> missing() { return make_error("unknown path"); }
    std::filesystem::path data_dir_;
};

}  // namespace wf::test
