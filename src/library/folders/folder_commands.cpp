#include "library/folders/folder_commands.h"

#include "library/folders/library_folders.h"

namespace wf {

void register_folder_commands(CommandTable& table) {
    table.add("manage_subfolders", [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
        Result<std::string> path = args.text("pathToManage");
        if (!path) return path.error();
        Result<std::string> root = manage_subfolders(*path);
        if (!root) return root.error();
        return Json(std::move(root).value());
    });
    table.add("create_subfolders", [](const CommandArgs& args, const CommandEnv&) -> Result<Json> {
        Result<std::string> path = args.text("pathToCreate");
        if (!path) return path.error();
        if (Status created = create_subfolders(*path); !created) return created.error();
        return Json(nullptr);
    });
}

}  // namespace wf
