#include "shell/gtk/web_memory.h"

namespace wf {

WebMemoryPolicy application_view_memory_policy() {
    return {
        .cache_model = WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER,
        .page_cache = false,
        .memory_limit_mb = 1024,
        .conservative_threshold = 0.4,
        .strict_threshold = 0.6,
        .poll_interval_s = 5,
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
        webkit_memory_pressure_settings_set_strict_threshold(settings.get(),
                                                             policy.strict_threshold);
        webkit_memory_pressure_settings_set_conservative_threshold(settings.get(),
                                                                   policy.conservative_threshold);
    }
    webkit_memory_pressure_settings_set_poll_interval(settings.get(), policy.poll_interval_s);
    return settings;
}

GObjectPtr<WebKitWebContext> new_web_context(WebKitWebsiteDataManager* data,
                                             const WebMemoryPolicy& policy) {
    const MemoryPressureSettingsPtr pressure = memory_pressure_settings(policy);
    // The pressure settings are taken only when the context is made.
    auto context = GObjectPtr<WebKitWebContext>::adopt(
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                        "memory-pressure-settings", pressure.get(), nullptr)));
    webkit_web_context_set_cache_model(context.get(), policy.cache_model);
    return context;
}

void apply_view_memory_policy(WebKitSettings* settings, const WebMemoryPolicy& policy) {
    webkit_settings_set_enable_page_cache(settings, policy.page_cache);
}

}  // namespace wf
