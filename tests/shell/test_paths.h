/*
 * Answers every AppPaths query with a fixed subpath of the one root given at construction, so code
 * that takes an AppPaths can run against a throwaway tree.
 */
#pragma once
// Application folders inside a temporary folder (support/temp_folder.h), removed at the end of
// the test.

#include <filesystem>
#include <string>

#include "bridge/app_paths.h"
#include "support/temp_folder.h"

namespace wf::test {

class FolderPaths final : public AppPaths {
public:
    // Paths are only composed here, never created on disk: root /tmp/t gives /tmp/t/resources
    // whether or not it exists.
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
