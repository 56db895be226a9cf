#include "library/folders/folder_commands.h"

#include "library/folders/library_folders.h"

namespace wf {

void register_folder_commands(CommandTable& table) {
    table.add("manage_subfolders", RunMode::Task,
              [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
                  std::string path = WF_TRY(args.text("pathToManage"));
                  std::string root = WF_TRY(manage_subfolders(path));
                  return Json(std::move(root));
              });
    table.add("create_subfolders", RunMode::Task,
              [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
                  std::string path = WF_TRY(args.text("pathToCreate"));
                  WF_TRY(create_subfolders(path));
                  return Json(nullptr);
              });
}

}  // namespace wf
