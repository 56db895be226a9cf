#include "library/files/folder_reveal.h"

#include <algorithm>

#include "library/path_text/path_text.h"

namespace wf {
namespace {

bool is_separator(char c, PathStyle style) {
    return c == '/' || (style == PathStyle::Windows && c == '\\');
}

// Where the path's root ends: "/" or "\\" at the start, or a drive such as "C:" or "C:\".
size_t root_length(std::string_view path, PathStyle style) {
    size_t length = 0;
    if (style == PathStyle::Windows && path.size() >= 2 && path[1] == ':') length = 2;
    while (length < path.size() && is_separator(path[length], style)) ++length;
    return length;
}

}  // namespace

std::optional<std::string> parent_folder_path(std::string_view path, PathStyle style) {
    const size_t root = root_length(path, style);
    size_t end = path.size();
    while (end > root && is_separator(path[end - 1], style)) --end;
    if (end == root) return std::nullopt;  // a root, or nothing at all
    while (end > root && !is_separator(path[end - 1], style)) --end;
    while (end > root && is_separator(path[end - 1], style)) --end;
    // A bare name has no folder to open.
    if (end == 0) return std::nullopt;
    return std::string(path.substr(0, end));
}

std::string file_browser_folder_text(std::string_view folder, PathStyle style) {
    std::string text(folder);
    if (style == PathStyle::Windows) std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

Status show_in_file_browser(const std::string& path, FolderRevealer& revealer) {
    if (!path_exists(path)) return make_error(std::string(kAssetNotFoundText));
    // Read again to learn the kind: the path may have gone away since the first look.
    const PathKind kind = path_kind(path);
    if (kind == PathKind::Missing) return make_error(std::string(kAssetNotAccessibleText));
    std::string folder = path;
    if (kind != PathKind::Folder) {
        std::optional<std::string> parent = parent_folder_path(path, kNativePathStyle);
        if (!parent) return make_error(std::string(kNoParentFolderText));
        folder = std::move(*parent);
    }
    return with_prefix(revealer.reveal(file_browser_folder_text(folder, kNativePathStyle)),
                       "Failed to open File Explorer: ");
}

}  // namespace wf
