#include "app/command_registry.h"

#include "app/app_commands.h"
#include "connector/connector_commands.h"
#include "library/download/download_commands.h"
#include "notices/application_updates.h"
#include "prefs/preferences_commands.h"

namespace wf {

std::shared_ptr<const CommandTable> make_command_table() {
    auto table = std::make_shared<CommandTable>();
    register_app_commands(*table);
    register_connector_commands(*table);
    register_preferences_commands(*table);
    register_notices_commands(*table);
    register_download_commands(*table);
    return table;
}

}  // namespace wf
