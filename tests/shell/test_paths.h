#pragma once
// Application folders inside a temporary folder, removed at the end of the test.

#include <filesystem>
#include <random>
#include <string>

#include "bridge/app_paths.h"

namespace wf::test {

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("wrenfold-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class FolderPaths final : public AppPaths {
public:
    explicit FolderPaths(std::filesystem::path root) : root_(std::move(root)) {}
    Result<std::filesystem::path> app_config_dir() const override {
        return root_ / "config/com.quorvane.wrenfold";
    }
    Result<std::filesystem::path> app_data_dir() const override {
        return root_ / "data/com.quorvane.wrenfold";
    }
    Result<std::filesystem::path> app_cache_dir() const override {
        return root_ / "cache/com.quorvane.wrenfold";
    }
    Result<std::filesystem::path> resource_dir() const override { return root_ / "resources"; }
    Result<std::filesystem::path> document_dir() const override { return root_ / "Documents"; }

private:
    std::filesystem::path root_;
};

}  // namespace wf::test
