/*
 * Fills a table it is given with two commands: one reads the version from the call's context, the
 * other ends the process with exit code 0.
 */
#include "app/app_commands.h"

#include "app/process_exit.h"

namespace wf {

void register_app_commands(CommandTable& table) {
    table.add("get_version", RunMode::Inline,
              [](const CommandArgs&, const CommandEnv& env) -> Result<Json> {
                  return Json(env.context->package.version.to_string());
              });
    // Never answers: the process ends.
    table.add("quit_wrenfold", RunMode::Task,
              [](const CommandArgs&, const CommandEnv&) -> Result<Json> { exit_process_now(0); });
}

}  // namespace wf
