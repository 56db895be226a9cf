/*
 * Turns the folder a page asks for, by name or number, into a path. Both forms are reduced to one
 * name, which then selects an AppPaths folder, an XDG variable with a fallback below HOME, or the
 * system's temporary folder.
 */
#include "shell/plugins/base_directory.h"

#include <cstdlib>
#include <string_view>

namespace wf {
namespace {

namespace fs = std::filesystem;

// The index is the folder's number, so the order is fixed: 14 must stay "AppData".
constexpr std::string_view kNames[] = {
    "",         "Audio",  "Cache",   "Config",     "Data", "LocalData", "Document", "Download",
    "Picture",  "Public", "Video",   "Resource",   "Temp", "AppConfig", "AppData",  "AppLocalData",
    "AppCache", "AppLog", "Desktop", "Executable", "Font", "Home",      "Runtime",  "Template",
};

Result<fs::path> home() {
    const char* value = std::getenv("HOME");
    if (!value || !*value) return make_error("unknown path");
    return fs::path(value);
}

Result<fs::path> xdg(const char* variable, const char* fallback) {
    // A relative value counts as unset, as the XDG convention asks, and the fallback below HOME
    // applies.
    if (const char* value = std::getenv(variable); value && *value && fs::path(value).is_absolute())
        return fs::path(value);
    fs::path base = WF_TRY(home());
    return base / fallback;
}

}  // namespace

Result<fs::path> base_directory(const Json& directory, const AppPaths& paths) {
    std::string_view name;
    // A number that is negative or past the table leaves the name empty and ends in "unknown
    // path". So does a listed folder without a branch below, such as 18, "Desktop".
    if (directory.is_number_integer() && directory.get<int64_t>() >= 0 &&
        directory.get<uint64_t>() < std::size(kNames))
        name = kNames[directory.get<uint64_t>()];
    else if (directory.is_string())
        name = directory.get_ref<const std::string&>();

    if (name == "AppData" || name == "AppLocalData") return paths.app_data_dir();
    if (name == "AppCache") return paths.app_cache_dir();
    if (name == "AppConfig") return paths.app_config_dir();
    if (name == "AppLog") {
        fs::path data = WF_TRY(paths.app_data_dir());
        return data / "logs";
    }
    if (name == "Resource") return paths.resource_dir();
    if (name == "Document") return paths.document_dir();
    if (name == "Home") return home();
    if (name == "Cache") return xdg("XDG_CACHE_HOME", ".cache");
    if (name == "Config") return xdg("XDG_CONFIG_HOME", ".config");
    if (name == "Data" || name == "LocalData") return xdg("XDG_DATA_HOME", ".local/share");
    if (name == "Temp") return fs::temp_directory_path();
    return make_error("unknown path");
}

}  // namespace wf
