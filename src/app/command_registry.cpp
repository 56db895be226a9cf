/*
 * Builds a new table on each call by passing one empty table through the subsystems' register
 * functions in turn. The caller gets it as shared and const, so it can look commands up but cannot
 * add to them through that pointer.
 */
#include "app/command_registry.h"

#include "app/app_commands.h"
#include "connector/connector_commands.h"
#include "library/crypto/crypto_commands.h"
#include "library/download/download_commands.h"
#include "library/files/file_commands.h"
#include "library/folders/folder_commands.h"
#include "library/scan/manifest_commands.h"
#include "library/snapshot/snapshot_commands.h"
#include "notices/notices_commands.h"
#include "prefs/preferences_commands.h"

namespace wf {

std::shared_ptr<const CommandTable> make_command_table() {
    auto table = std::make_shared<CommandTable>();
    register_app_commands(*table);
    register_connector_commands(*table);
    register_preferences_commands(*table);
    register_notices_commands(*table);
    register_manifest_commands(*table);
    register_folder_commands(*table);
    register_file_commands(*table);
    register_crypto_commands(*table);
    register_snapshot_commands(*table);
    register_download_commands(*table);
    // The pointer becomes one to const here, so registration has to be finished by now.
    return table;
}

}  // namespace wf
