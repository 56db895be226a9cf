/*
 * Works out an application's folders from environment variables, read anew at each call, with a
 * folder under HOME as the fallback. It creates nothing and does not check that a folder exists; a
 * missing or relative HOME is an error only when the fallback is needed.
 */
#include "shell/xdg_app_paths.h"

#include <cstdlib>

namespace wf {

XdgAppPaths::XdgAppPaths(std::string identifier, std::filesystem::path resource_dir)
    : identifier_(std::move(identifier)), resource_dir_(std::move(resource_dir)) {}

Result<std::filesystem::path> XdgAppPaths::base_dir(const char* variable,
                                                    const char* home_fallback) const {
    // The XDG rules: a relative value is invalid and ignored.
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return std::filesystem::path(value);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return make_error("unknown path");
    return std::filesystem::path(home) / home_fallback;
}

Result<std::filesystem::path> XdgAppPaths::app_config_dir() const {
    // With XDG_CONFIG_HOME=/cfg and the identifier app.id the result is /cfg/app.id; with it unset
    // and HOME=/home/u it is /home/u/.config/app.id.
    auto base = WF_TRY(base_dir("XDG_CONFIG_HOME", ".config"));
    return base / identifier_;
}

Result<std::filesystem::path> XdgAppPaths::app_data_dir() const {
    auto base = WF_TRY(base_dir("XDG_DATA_HOME", ".local/share"));
    return base / identifier_;
}

Result<std::filesystem::path> XdgAppPaths::app_cache_dir() const {
    auto base = WF_TRY(base_dir("XDG_CACHE_HOME", ".cache"));
    return base / identifier_;
}

Result<std::filesystem::path> XdgAppPaths::resource_dir() const {
    return resource_dir_;
}

// Documents belong to the user and not to one application, so the identifier is not appended,
// unlike in the folders above.
Result<std::filesystem::path> XdgAppPaths::document_dir() const {
    if (const char* value = std::getenv("XDG_DOCUMENTS_DIR"); value && value[0] == '/')
        return std::filesystem::path(value);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return make_error("unknown path");
    return std::filesystem::path(home) / "Documents";
}

}  // namespace wf
