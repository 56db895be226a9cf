#pragma once
// The library's folder structure: a root holding one folder per asset type. `manage_subfolders`
// decides the root from a folder the user chose; `create_subfolders` sets up a root already
// decided. Both print one line per folder created or found and answer their failures.

#include <array>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wf {

inline constexpr std::array<std::string_view, 4> kTypeFolderNames{"models", "materials", "hdris",
                                                                  "textures"};
inline constexpr std::string_view kLibraryRootFolderName = "Quorvane";

// Answers the library root: `path_to_manage` itself when it, or a folder directly inside it,
// is a type folder; otherwise `path_to_manage`/Quorvane, created when missing.
Result<std::string> manage_subfolders(const std::string& path_to_manage);

// Creates `path_to_create` with its missing parents, then the type folders inside it.
Status create_subfolders(const std::string& path_to_create);

// Ensures the four type folders directly in `root` (the root itself is not created).
Status ensure_type_folders(const std::string& root);

// True when `path_to_manage` or one of its direct entries is a real folder (not a link) named
// exactly like a type folder.
bool has_type_folder(const std::string& path_to_manage);

}  // namespace wf
