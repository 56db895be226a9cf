#include "library/path_text/path_text.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <system_error>

#include "common/utf8.h"

namespace wf {
namespace {

#ifdef _WIN32
// Paths arrive as UTF-8; the narrow file functions of Windows would read them in the ANSI code
// page instead.
PathKind kind_following_links(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos || !is_valid_utf8(path))
        return PathKind::Missing;
    std::error_code error;
    const std::u8string text(path.begin(), path.end());
    const std::filesystem::file_status status = std::filesystem::status(text, error);
    if (error || !std::filesystem::exists(status)) return PathKind::Missing;
    return std::filesystem::is_directory(status) ? PathKind::Folder : PathKind::Other;
}
#else
PathKind kind_following_links(std::string_view path) {
    // A path with an embedded NUL would be cut short by the system; it counts as malformed.
    if (path.find('\0') != std::string_view::npos) return PathKind::Missing;
    struct stat info {};
    if (::stat(std::string(path).c_str(), &info) != 0) return PathKind::Missing;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
}
#endif

}  // namespace

bool is_path_separator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

bool ends_with_separator(std::string_view path) {
    return !path.empty() && is_path_separator(path.back());
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (!ends_with_separator(folder)) joined += kPathSeparator;
    joined += name;
    return joined;
}

std::string_view last_component(std::string_view path) {
    size_t end = path.size();
    while (end > 0 && is_path_separator(path[end - 1])) --end;
    size_t begin = end;
    while (begin > 0 && !is_path_separator(path[begin - 1])) --begin;
    return path.substr(begin, end - begin);
}

std::string path_as_text(std::string_view path) {
    return is_valid_utf8(path) ? std::string(path) : std::string();
}

bool path_exists(std::string_view path) {
    return path_kind(path) != PathKind::Missing;
}

bool is_existing_folder(std::string_view path) {
    return path_kind(path) == PathKind::Folder;
}

PathKind path_kind(std::string_view path) {
    return kind_following_links(path);
}

}  // namespace wf
