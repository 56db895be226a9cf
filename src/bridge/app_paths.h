#pragma once
// The application's folders, as the platform resolves them. Each may fail (no home folder);
// callers put their own text in front of the reason.

#include <filesystem>

#include "common/result.h"

namespace wf {

class AppPaths {
public:
    virtual ~AppPaths() = default;
    virtual Result<std::filesystem::path> app_config_dir() const = 0;
    virtual Result<std::filesystem::path> app_data_dir() const = 0;
    virtual Result<std::filesystem::path> app_cache_dir() const = 0;
    virtual Result<std::filesystem::path> resource_dir() const = 0;
    virtual Result<std::filesystem::path> document_dir() const = 0;
};

}  // namespace wf
