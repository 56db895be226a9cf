#pragma once
// Build-time settings: service addresses, credentials and keys, fixed when the program is
// built (config/build-settings.env, or the committed example that points at the local fake
// services). Secrets among them are never printed.

#include <string>

namespace wf {

struct BuildSettings {
    std::string site_base;     // the maker's web site, e.g. "https://www.example.com"
    std::string support_base;  // the support site
    std::string update_host;   // host of the update endpoint
    std::string update_credential;
    std::string updater_pubkey;
    // PEM certificates trusted for the update host instead of the system store (a test
    // certificate in the example settings); empty in a real build.
    std::string update_ca_pem;
    std::string maker_legal_name;

    // The values compiled into this program.
    static BuildSettings compiled();
};

// One named value of the compiled settings, empty when absent.
std::string compiled_build_setting(const char* key);

}  // namespace wf
