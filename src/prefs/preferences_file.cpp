#include "prefs/preferences_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "common/console_line.h"
#include "common/file_io.h"
#include "common/os_error.h"
#include "common/utf8.h"

namespace wf {
namespace {

// Every replacement of the file goes through this lock, so overlapping saves end with the whole
// record of the later one, and creating the missing file cannot undo a save made meanwhile.
std::mutex& file_write_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Only a file that is really absent counts as missing: one whose metadata cannot be read for
// another reason must not be replaced by the defaults.
bool is_missing(const std::filesystem::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

Status write_defaults_if_missing(const std::filesystem::path& path) {
    std::scoped_lock lock(file_write_mutex());
    if (!is_missing(path)) return {};
    return replace_file(path, serialize_preferences(Preferences{}));
}

}  // namespace

Result<std::filesystem::path> preferences_file_path(const AppPaths& paths) {
    Result<std::filesystem::path> folder = paths.app_config_dir();
    if (!folder) return make_error("Could not resolve app config directory");
    struct stat info;
    if (::stat(folder->c_str(), &info) != 0) {
        std::error_code error;
        std::filesystem::create_directories(*folder, error);
        if (error) return make_error(os_error_text(error));
    }
    return *folder / kPreferencesFileName;
}

Result<Preferences> read_preferences_file(const AppPaths& paths) {
    std::filesystem::path path = WF_TRY(preferences_file_path(paths));
    print_status_line("Resolved preferences path: " + path.string());

    if (is_missing(path)) WF_TRY(write_defaults_if_missing(path));

    std::string text = WF_TRY(read_whole_file(path));
    if (!is_valid_utf8(text)) return make_error("stream did not contain valid UTF-8");
    Result<Preferences> parsed = parse_preferences(text);
    if (!parsed) return Preferences{};
    return parsed;
}

Status write_preferences_file(const AppPaths& paths, const Preferences& preferences) {
    std::filesystem::path path = WF_TRY(preferences_file_path(paths));
    const std::string text = serialize_preferences(preferences);
    std::scoped_lock lock(file_write_mutex());
    return replace_file(path, text);
}

}  // namespace wf
