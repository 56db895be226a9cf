#pragma once
// `show_in_file_browser`: open the desktop's file browser on an asset's folder.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "library/files/folder_revealer.h"

namespace wf {

inline constexpr std::string_view kAssetNotFoundText =
    "Asset not found on disk|File may have been moved/deleted since Wrenfold was opened.";
inline constexpr std::string_view kAssetNotAccessibleText =
    "Asset not accessible|Check your file/folder permissions, is your network drive detached or "
    "not reachable.";
inline constexpr std::string_view kNoParentFolderText = "Failed to get parent directory";

// Opens the folder of `path` (the path itself when it is a folder, else its parent).
Status show_in_file_browser(const std::string& path, FolderRevealer& revealer);

enum class PathStyle { Windows, Posix };
inline constexpr PathStyle kNativePathStyle =
#ifdef _WIN32
    PathStyle::Windows;
#else
    PathStyle::Posix;
#endif

// `path` without its last component, trailing separators ignored ("\" separates too in the
// Windows style); none when nothing is left or only a root.
std::optional<std::string> parent_folder_path(std::string_view path, PathStyle style);
// The folder as the file browser is given it: in the Windows style every "/" becomes "\".
std::string file_browser_folder_text(std::string_view folder, PathStyle style);

}  // namespace wf
