#pragma once

#include <filesystem>
#include <string>

#include "bridge/app_paths.h"

namespace wf {

// Linux folders from the XDG variables (falling back to ~/.config, ~/.local/share, ~/.cache),
// each joined with the application identifier. The resource folder is the one given (beside the
// executable in a build tree).
class XdgAppPaths final : public AppPaths {
public:
    XdgAppPaths(std::string identifier, std::filesystem::path resource_dir);
    Result<std::filesystem::path> app_config_dir() const override;
    Result<std::filesystem::path> app_data_dir() const override;
    Result<std::filesystem::path> app_cache_dir() const override;
    Result<std::filesystem::path> resource_dir() const override;
    Result<std::filesystem::path> document_dir() const override;

private:
    Result<std::filesystem::path> base_dir(const char* variable, const char* home_fallback) const;

    std::string identifier_;
    std::filesystem::path resource_dir_;
};

}  // namespace wf
