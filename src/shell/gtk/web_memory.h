#pragma once
// What the window's web process may keep. The view shows one application, not the web: WebKit's
// browser defaults (a page cache, caches sized for many sites, memory given back only when the
// process nears a third of the machine's memory up to 3 GB) let a long session's web process
// grow by hundreds of megabytes before anything is let go.

#include <webkit2/webkit2.h>

#include <memory>

#include "common/glib/glib_ptr.h"

namespace wf {

struct WebMemoryPolicy {
    WebKitCacheModel cache_model;
    bool page_cache;
    // The web process's budget, and the fractions of it at which WebKit lets its caches go
    // (conservative) and, past the strict one, everything it can. The conservative one sits near
    // the process's size once the session has opened its pages: higher, nothing is let go before
    // a long session has grown by half.
    unsigned memory_limit_mb;
    double conservative_threshold;
    double strict_threshold;
    double poll_interval_s;
};

// The policy of the application's own view.
WebMemoryPolicy application_view_memory_policy();

struct MemoryPressureSettingsFree {
    void operator()(WebKitMemoryPressureSettings* settings) const {
        webkit_memory_pressure_settings_free(settings);
    }
};
using MemoryPressureSettingsPtr =
    std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureSettingsFree>;

// WebKit's memory-pressure settings of the policy.
MemoryPressureSettingsPtr memory_pressure_settings(const WebMemoryPolicy& policy);

// A web context over `data` whose web processes follow `policy`.
GObjectPtr<WebKitWebContext> new_web_context(WebKitWebsiteDataManager* data,
                                             const WebMemoryPolicy& policy);

// The view's own part of the policy.
void apply_view_memory_policy(WebKitSettings* settings, const WebMemoryPolicy& policy);

}  // namespace wf
