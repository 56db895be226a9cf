#include "prefs/preferences_commands.h"

#include "prefs/preferences_file.h"

namespace wf {

void register_preferences_commands(CommandTable& table) {
    table.add(
        "load_user_preferences",
        [](const CommandArgs&, const CommandEnv& env) -> Result<OrderedJson> {
            Result<Preferences> preferences = read_preferences_file(env.app.paths());
            if (!preferences)
                return make_error("Failed to load user preferences: " + preferences.error_text());
            return preferences_to_json(*preferences);
        });
    table.add("save_user_preferences",
              [](const CommandArgs& args, const CommandEnv& env) -> Result<Json> {
                  Preferences preferences =
                      WF_TRY(args.value<Preferences>("prefs", read_preferences));
                  if (Status saved = write_preferences_file(env.app.paths(), preferences); !saved)
                      return make_error("Failed to save user preferences: " + saved.error_text());
                  return Json(nullptr);
              });
}

}  // namespace wf
