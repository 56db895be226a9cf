/*
 * Turns one table of memory choices into the WebKit objects that carry them out. The pressure
 * settings, the cache model and the engine options go into the web context, while the page cache
 * switch belongs to the view's settings. A caller therefore hands the same policy to
 * new_web_context and to apply_view_memory_policy: without the second call the view keeps WebKit's
 * own page cache setting.
 */
#include "shell/gtk/web_memory.h"

#include "shell/gtk/program_restart.h"

namespace wf {

WebMemoryPolicy application_view_memory_policy() {
    // Of 1024 MB, the thresholds fall at about 410 MB (0.4) and 614 MB (0.6), checked every 5
    // seconds. Keep the conservative fraction below the strict one when changing either.
    return {
        .cache_model = WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER,
        .page_cache = false,
        .memory_limit_mb = 1024,
        .conservative_threshold = 0.4,
        .strict_threshold = 0.6,
        .poll_interval_s = 5,
        .generational_collection = false,
    };
}

MemoryPressureSettingsPtr memory_pressure_settings(const WebMemoryPolicy& policy) {
    MemoryPressureSettingsPtr settings(webkit_memory_pressure_settings_new());
    webkit_memory_pressure_settings_set_memory_limit(settings.get(), policy.memory_limit_mb);
    // WebKit refuses a conservative threshold not below the strict one in force, and a strict
    // one not above the conservative one: moving both up, the strict one goes first.
    if (policy.conservative_threshold <
        webkit_memory_pressure_settings_get_strict_threshold(settings.get())) {
        webkit_memory_pressure_settings_set_conservative_threshold(settings.get(),
                                                                   policy.conservative_threshold);
        webkit_memory_pressure_settings_set_strict_threshold(settings.get(),
                                                             policy.strict_threshold);
    } else {
        // With 0.6 in force and 0.7 and 0.9 wanted, 0.7 would be refused if it went first, so 0.9
        // makes room for it.
        webkit_memory_pressure_settings_set_strict_threshold(settings.get(),
                                                             policy.strict_threshold);
        webkit_memory_pressure_settings_set_conservative_threshold(settings.get(),
                                                                   policy.conservative_threshold);
    }
    webkit_memory_pressure_settings_set_poll_interval(settings.get(), policy.poll_interval_s);
    return settings;
}

std::vector<EngineOption> engine_options(const WebMemoryPolicy& policy) {
    return {{"useGenerationalGC", policy.generational_collection}};
}

std::filesystem::path web_process_extension_dir() {
    // A program at /opt/app/bin/prog looks in /opt/app/bin/web-process, whatever the working
    // directory is.
    return std::filesystem::path(running_program_file()).parent_path() / "web-process";
}

GObjectPtr<WebKitWebContext> new_web_context(WebKitWebsiteDataManager* data,
                                             const WebMemoryPolicy& policy,
                                             const std::filesystem::path& extension_dir) {
    const MemoryPressureSettingsPtr pressure = memory_pressure_settings(policy);
    // The pressure settings are taken only when the context is made.
    auto context = GObjectPtr<WebKitWebContext>::adopt(
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                        "memory-pressure-settings", pressure.get(), nullptr)));
    webkit_web_context_set_cache_model(context.get(), policy.cache_model);
    // A program file copied without its folders still runs, with the engine's own options.
    if (!std::filesystem::is_directory(extension_dir))
        g_warning("The web process extension folder %s is missing", extension_dir.c_str());
    // The folder and the data below must be set before the context starts a web process, since
    // WebKit loads the extension as that process starts.
    webkit_web_context_set_web_extensions_directory(context.get(), extension_dir.c_str());
    // engine_options_data hands over a full reference, so it is adopted here; retaining it would
    // leak one.
    const GVariantPtr options = GVariantPtr::adopt(engine_options_data(engine_options(policy)));
    webkit_web_context_set_web_extensions_initialization_user_data(context.get(), options.get());
    return context;
}

void apply_view_memory_policy(WebKitSettings* settings, const WebMemoryPolicy& policy) {
    webkit_settings_set_enable_page_cache(settings, policy.page_cache);
}

}  // namespace wf
