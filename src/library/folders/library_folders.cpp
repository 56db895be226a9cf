#include "library/folders/library_folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/console_line.h"
#include "common/os_error.h"
#include "common/posix_handles.h"
#include "library/path_text/path_text.h"

namespace wf {
namespace {

bool is_type_folder_name(std::string_view name) {
    return std::find(kTypeFolderNames.begin(), kTypeFolderNames.end(), name) !=
           kTypeFolderNames.end();
}

// A folder for the search: a directory that is not a symbolic link.
bool is_real_folder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool entry_is_real_folder(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_UNKNOWN) return false;
    return is_real_folder(join_path(folder, entry.d_name));
}

Status failure(std::string text) {
    print_failure_line(text);
    return make_error(std::move(text));
}

// Creates one folder, its parent not included.
Status make_single_folder(const std::string& path) {
    WF_TRY(check_system_path(path));
    if (::mkdir(path.c_str(), 0777) != 0) return make_error(last_os_error_text());
    return {};
}

}  // namespace

bool has_type_folder(const std::string& path_to_manage) {
    if (path_to_manage.find('\0') != std::string::npos) return false;
    // Without its trailing separators, so that a link given as "textures/" is not followed.
    std::string_view own_path = path_to_manage;
    while (own_path.size() > 1 && is_path_separator(own_path.back())) own_path.remove_suffix(1);
    if (is_type_folder_name(last_component(own_path)) && is_real_folder(std::string(own_path)))
        return true;
    // The listing follows the chosen folder when it is a link: its target's entries count.
    DirHandle dir(path_to_manage);
    if (!dir.get()) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (is_type_folder_name(entry->d_name) && entry_is_real_folder(path_to_manage, *entry))
            return true;
    }
    return false;
}

Status ensure_type_folders(const std::string& root) {
    for (std::string_view name : kTypeFolderNames) {
        const std::string folder = join_path(root, name);
        // Only a folder (or a link to one) will do: a file of that name would make every later
        // install into this type fail without a hint, so it is reported here instead.
        if (is_existing_folder(folder)) {
            print_status_line("Subfolder already exists: " + folder);
            continue;
        }
        if (Status made = make_single_folder(folder); !made)
            return failure("Failed to create subfolder " + folder + ": " + made.error_text());
        print_status_line("Created subfolder: " + folder);
    }
    return {};
}

Result<std::string> manage_subfolders(const std::string& path_to_manage) {
    std::string root = path_to_manage;
    if (!has_type_folder(path_to_manage)) {
        root = join_path(path_to_manage, kLibraryRootFolderName);
        if (!path_exists(root)) {
            if (Status made = make_single_folder(root); !made)
                return failure("Failed to create root subfolder " + root + ": " + made.error_text())
                    .error();
            print_status_line("Created root subfolder: " + root);
        }
    }
    WF_TRY(ensure_type_folders(root));
    return root;
}

Status create_subfolders(const std::string& path_to_create) {
    if (!path_exists(path_to_create)) {
        if (Status usable = check_system_path(path_to_create); !usable)
            return failure("Failed to create base path " + path_to_create + ": " +
                           usable.error_text());
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path_to_create), error);
        // An empty path creates nothing and reports nothing: it still is no folder.
        if (!error && path_to_create.empty())
            error = std::make_error_code(std::errc::no_such_file_or_directory);
        if (error)
            return failure("Failed to create base path " + path_to_create + ": " +
                           os_error_text(error));
        print_status_line("Created base path: " + path_to_create);
    }
    return ensure_type_folders(path_to_create);
}

}  // namespace wf
