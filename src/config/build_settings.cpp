/*
 * Looks up build settings by name in a generated key and value table, and gathers the known names
 * into one BuildSettings.
 */
#include "config/build_settings.h"

#include <cstring>

#include "config/generated_data.h"

namespace wf {

std::string compiled_build_setting(const char* key) {
    // The table carries no count: the entry with the null key ends the walk. If a key appears
    // twice, the first entry wins.
    for (const auto* entry = generated::kBuildSettingEntries; entry->key != nullptr; ++entry)
        if (std::strcmp(entry->key, key) == 0) return entry->value;
    return {};
}

// A name absent from the table leaves its field empty instead of failing, so a misspelt key gives
// no error here.
BuildSettings BuildSettings::compiled() {
    BuildSettings settings;
    settings.site_base = compiled_build_setting("SITE_BASE");
    settings.support_base = compiled_build_setting("SUPPORT_BASE");
    settings.update_host = compiled_build_setting("UPDATE_HOST");
    settings.update_credential = compiled_build_setting("UPDATE_CREDENTIAL");
    settings.updater_pubkey = compiled_build_setting("UPDATER_PUBKEY");
    settings.update_ca_pem = compiled_build_setting("UPDATE_CA_PEM");
    settings.maker_legal_name = compiled_build_setting("MAKER_LEGAL_NAME");
    return settings;
}

}  // namespace wf
