// Loaded by WebKit into the window's web process as it starts (the program names this folder
// as the context's web process extensions folder). It only sets the JavaScript engine's options
// the program handed over; nothing here talks to the page.

#include <webkit2/webkit-web-extension.h>

#include <string>

#include "shell/gtk/web_process/engine_options.h"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension*, const GVariant* data) {
    try {
        for (const std::string& name : wf::apply_engine_options(const_cast<GVariant*>(data)))
            g_warning("The web process's JavaScript engine did not take the option %s",
                      name.c_str());
    } catch (...) {
        // Out of memory as the process starts: the page runs with the engine's own options.
    }
}
