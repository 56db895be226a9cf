/*
 * Registers the notices fetch as a task command with default fetch options; success answers null,
 * because the document itself travels as an event.
 */
#include "notices/notices_commands.h"

#include "notices/application_updates.h"

namespace wf {

void register_notices_commands(CommandTable& table) {
    table.add("get_application_updates", RunMode::Task,
              [](const CommandArgs&, const CommandEnv& env) -> Result<Json> {
                  WF_TRY(get_application_updates(env.app.events(), env.app.settings().site_base));
                  return Json(nullptr);
              });
}

}  // namespace wf
