#pragma once
// The application context: the build-time configuration, package information and default window
// icon, assembled once at start-up (on the context thread) and handed to the shell.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/build_settings.h"
#include "json/json.h"

namespace wf {

struct SemanticVersion {
    uint64_t major = 0;
    uint64_t minor = 0;
    uint64_t patch = 0;
    std::string to_string() const;
};

struct WindowConfig {
    std::string label;
    std::string url;
    std::string title;
    double width = 800;
    double height = 600;
    double min_width = 0;
    double min_height = 0;
    std::string theme;
    bool use_https_scheme = false;
    bool resizable = true;
    bool maximizable = true;
    bool zoom_hotkeys_enabled = false;
    bool incognito = false;
};

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string package_name;
};

struct AppContext {
    std::string product_name;
    std::string version;  // as written, "1.5.1"
    std::string identifier;
    std::vector<WindowConfig> windows;
    std::vector<std::string> bundle_icons;
    // Keyed by plug-in name: {"updater": {endpoints, pubkey, windows}, "deep-link": {desktop}}.
    OrderedJson plugin_settings;
    PackageInfo package;
    std::vector<std::string> deep_link_schemes;
    std::array<uint8_t, 32 * 32 * 4> default_window_icon{};
    BuildSettings settings;
};

// Builds the context from the compiled data. Throws only when memory runs out; start-up treats
// any exception here as fatal.
AppContext build_app_context();

// Replaces the build settings (tests point the program at their own services); the updater's
// endpoint follows the update host.
void apply_build_settings(AppContext& context, BuildSettings settings);

}  // namespace wf
