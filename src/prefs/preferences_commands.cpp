/*
 * Connects two bridge commands to the preferences file: one answers with the stored record as
 * JSON, the other replaces it from the "prefs" argument and answers null.
 */
#include "prefs/preferences_commands.h"

#include "prefs/preferences_file.h"

namespace wf {

void register_preferences_commands(CommandTable& table) {
    table.add("load_user_preferences", RunMode::Task,
              [](const CommandArgs&, const CommandEnv& env) -> Result<OrderedJson> {
                  // Text that does not parse is no failure here: it comes back as the defaults.
                  const Preferences preferences = WF_TRY(with_prefix(
                      read_preferences_file(env.app.paths()), "Failed to load user preferences: "));
                  return preferences_to_json(preferences);
              });
    table.add("save_user_preferences", RunMode::Task,
              [](const CommandArgs& args, const CommandEnv& env) -> Result<Json> {
                  // A bad argument ends the command before the file is touched.
                  Preferences preferences =
                      WF_TRY(args.value<Preferences>("prefs", read_preferences));
                  WF_TRY(with_prefix(write_preferences_file(env.app.paths(), preferences),
                                     "Failed to save user preferences: "));
                  return Json(nullptr);
              });
}

}  // namespace wf
