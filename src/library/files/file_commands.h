/*
 * Declares the registration of the file commands; a caller that passes no revealer gets the
 * platform's own.
 */
#pragma once
// `check_file_paths_exist` and `show_in_file_browser`.

#include <memory>

#include "bridge/command_table.h"
#include "library/files/folder_revealer.h"

namespace wf {

void register_file_commands(CommandTable& table, std::shared_ptr<FolderRevealer> revealer =
                                                     make_platform_folder_revealer());

}  // namespace wf
