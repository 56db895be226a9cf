#include "library/files/file_commands.h"

#include "library/files/file_checks.h"
#include "library/files/folder_reveal.h"

namespace wf {

void register_file_commands(CommandTable& table, std::shared_ptr<FolderRevealer> revealer) {
    table.add(
        "check_file_paths_exist", [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
            Result<std::vector<AssetContent>> contents = asset_contents_from_command_arg(args);
            if (!contents) return contents.error();
            if (Status checked = check_file_paths_exist(*contents); !checked)
                return checked.error();
            return Json(true);
        });
    table.add("show_in_file_browser",
              [revealer](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
                  Result<std::string> path = args.text("path");
                  if (!path) return path.error();
                  if (Status shown = show_in_file_browser(*path, *revealer); !shown)
                      return shown.error();
                  return Json(nullptr);
              });
}

}  // namespace wf
