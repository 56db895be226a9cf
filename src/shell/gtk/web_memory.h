#pragma once
// What the window's web process may keep. The view shows one application, not the web: WebKit's
// browser defaults (a page cache, caches sized for many sites, memory given back only when the
// process nears a third of the machine's memory up to 3 GB) let a long session's web process
// grow by hundreds of megabytes before anything is let go.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "common/glib/glib_ptr.h"
#include "shell/gtk/web_process/engine_options.h"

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
    // Whether the JavaScript engine collects its young objects apart from its old ones. A page
    // of this view is never left for another document, so WebKit never tells the engine that a
    // page's objects were let go: they outlive the young generation while the page is shown,
    // then pile up in the old one with the elements they hold, until a full collection that the
    // engine, on a machine with much memory, holds back until the old generation is several
    // times what is alive. Without generations every collection is a full one: it marks the
    // live heap (a few tens of MB here) and frees whatever the pages before let go.
    bool generational_collection;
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

// The JavaScript engine's options of the policy, set in the web process as it starts.
std::vector<EngineOption> engine_options(const WebMemoryPolicy& policy);

// The folder of the web process extension that sets them: next to the program.
std::filesystem::path web_process_extension_dir();

// A web context over `data` whose web processes follow `policy`, their engine's options set by
// the extension in `extension_dir`.
GObjectPtr<WebKitWebContext> new_web_context(WebKitWebsiteDataManager* data,
                                             const WebMemoryPolicy& policy,
                                             const std::filesystem::path& extension_dir);

// The view's own part of the policy.
void apply_view_memory_policy(WebKitSettings* settings, const WebMemoryPolicy& policy);

}  // namespace wf
