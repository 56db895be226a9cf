/*
 * Reacts to a later launch inside the running instance, and prints deep-link URLs when their event
 * arrives. The launch's arguments go to the deep-link plug-in first and the window is looked up
 * last, so a missing window does not stop the URL's event.
 */
#include "app/deep_link/second_instance.h"

#include "app/deep_link/deep_link_plugin.h"
#include "app/deep_link/deep_link_urls.h"
#include "common/console_line.h"
#include "shell/application.h"

namespace wf {

void on_second_instance(Application& app, const std::vector<std::string>& arguments,
                        const std::string&) {
    if (auto* deep_link = dynamic_cast<DeepLinkPlugin*>(app.plugin("deep-link")))
        deep_link->handle_cli_arguments(app, arguments);
    print_status_line("a new app instance was opened with " + printable_argument_list(arguments) +
                      " and the deep link event was already triggered");
    if (!app.backend().has_window("main")) {
        print_failure_line("no main window");
        return;
    }
    (void)app.backend().focus_window("main");
}

void log_deep_link_urls(const Json& payload) {
    if (!payload.is_array()) return;
    std::vector<std::string> urls;
    for (const Json& url : payload) {
        // One element that is not a string drops the whole line, since printing waits until the
        // loop is done.
        if (!url.is_string()) return;
        urls.push_back(url.get<std::string>());
    }
    print_status_line("deep link URLs: " + printable_argument_list(urls));
}

}  // namespace wf
