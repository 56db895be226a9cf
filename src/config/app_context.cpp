/*
 * Assembles the application context from two compiled-in sources: a JSON configuration text and
 * the build settings. build_app_context parses the JSON, copies its fields, and combines both
 * sources into the plug-in settings and the package information. apply_build_settings can later
 * swap the build settings of a finished context, and goes through the same update_endpoint helper
 * so that both build the address alike.
 */
#include "config/app_context.h"

#include <algorithm>
#include <stdexcept>

#include "config/generated_data.h"
#include "version.h"

namespace wf {
namespace {

// Reads "1.5.1" as 1, 5 and 1; text that yields fewer than three numbers throws.
SemanticVersion parse_version(const std::string& text) {
    SemanticVersion version;
    if (std::sscanf(text.c_str(), "%lu.%lu.%lu", &version.major, &version.minor, &version.patch) !=
        3)
        throw std::runtime_error("bad version " + text);
    return version;
}

// Fields read with at() are required, as a missing key throws; the four read with value() fall
// back to the default given here.
WindowConfig parse_window(const Json& record) {
    WindowConfig window;
    window.label = record.at("label").get<std::string>();
    window.url = record.at("url").get<std::string>();
    window.title = record.at("title").get<std::string>();
    window.width = record.at("width").get<double>();
    window.height = record.at("height").get<double>();
    window.min_width = record.at("minWidth").get<double>();
    window.min_height = record.at("minHeight").get<double>();
    window.theme = record.at("theme").get<std::string>();
    window.use_https_scheme = record.at("useHttpsScheme").get<bool>();
    window.resizable = record.value("resizable", true);
    window.maximizable = record.value("maximizable", true);
    window.zoom_hotkeys_enabled = record.value("zoomHotkeysEnabled", false);
    window.incognito = record.value("incognito", false);
    return window;
}

}  // namespace

std::string SemanticVersion::to_string() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// Host and path are joined with nothing between them, so endpointPath has to bring its own leading
// slash.
static std::string update_endpoint(const Json& config, const BuildSettings& settings) {
    return "https://" + settings.update_host +
           config.at("updater").at("endpointPath").get<std::string>();
}

AppContext build_app_context() {
    const Json config = Json::parse(generated::kAppConfigJson);
    AppContext context;
    // Loaded before the rest because the updater's endpoint and key and the package's authors are
    // taken from it below.
    context.settings = BuildSettings::compiled();
    context.product_name = config.at("productName").get<std::string>();
    context.version = config.at("version").get<std::string>();
    // The configuration and the build each carry a version; when the two differ, no context is
    // built.
    if (context.version != WF_VERSION) throw std::runtime_error("version mismatch");
    context.identifier = config.at("identifier").get<std::string>();
    context.windows.push_back(parse_window(config.at("window")));
    context.bundle_icons = config.at("bundleIcons").get<std::vector<std::string>>();
    context.deep_link_schemes = config.at("deepLinkSchemes").get<std::vector<std::string>>();

    OrderedJson updater;
    updater["endpoints"] = OrderedJson::array({update_endpoint(config, context.settings)});
    updater["pubkey"] = context.settings.updater_pubkey;
    updater["windows"] = OrderedJson{{"installMode", config.at("updater").at("installMode")}};
    OrderedJson deep_link;
    deep_link["desktop"] = OrderedJson{{"schemes", context.deep_link_schemes}};
    context.plugin_settings["updater"] = std::move(updater);
    context.plugin_settings["deep-link"] = std::move(deep_link);

    context.package.name = context.product_name;
    context.package.version = parse_version(context.version);
    context.package.authors = context.settings.maker_legal_name;
    context.package.description = config.at("description").get<std::string>();
    context.package.package_name = config.at("packageName").get<std::string>();

    // 32 x 32 pixels of 4 bytes make 4096, the size of both the source and the destination array.
    std::copy(generated::kDefaultWindowIcon, generated::kDefaultWindowIcon + 4096,
              context.default_window_icon.begin());
    return context;
}

void apply_build_settings(AppContext& context, BuildSettings settings) {
    // Stored before the endpoint is rebuilt, since update_endpoint reads the new update_host from
    // the context. The configuration is parsed again because the context does not keep
    // endpointPath.
    context.settings = std::move(settings);
    const Json config = Json::parse(generated::kAppConfigJson);
    context.plugin_settings["updater"]["endpoints"] =
        OrderedJson::array({update_endpoint(config, context.settings)});
}

}  // namespace wf
