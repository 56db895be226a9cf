/*
 * Registers two commands that unpack their arguments and leave the work to the checking and
 * revealing functions. The existence check answers true or an error, never false; the other
 * answers null once the browser was asked to open.
 */
#include "library/files/file_commands.h"

#include "library/files/file_checks.h"
#include "library/files/folder_reveal.h"

namespace wf {

// The handler's copy of the shared pointer keeps the revealer alive for as long as the command
// exists.
void register_file_commands(CommandTable& table, std::shared_ptr<FolderRevealer> revealer) {
    table.add("check_file_paths_exist", RunMode::Inline,
              [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
                  std::vector<AssetContent> contents =
                      WF_TRY(asset_contents_from_command_arg(args));
                  WF_TRY(check_file_paths_exist(contents));
                  return Json(true);
              });
    // A task: it asks the file manager over D-Bus.
    table.add("show_in_file_browser", RunMode::Task,
              [revealer](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
                  std::string path = WF_TRY(args.text("path"));
                  WF_TRY(show_in_file_browser(path, *revealer));
                  return Json(nullptr);
              });
}

}  // namespace wf
