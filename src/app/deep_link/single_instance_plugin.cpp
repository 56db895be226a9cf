/*
 * Installs a backend handler that forwards a later launch; it holds `app` by reference, so `app`
 * must outlive it.
 */
#include "app/deep_link/single_instance_plugin.h"

#include "app/deep_link/second_instance.h"
#include "shell/application.h"

namespace wf {

Status SingleInstancePlugin::start(Application& app) {
    app.backend().set_second_instance_handler(
        [&app](const std::vector<std::string>& arguments, const std::string& cwd) {
            on_second_instance(app, arguments, cwd);
        });
    return {};
}

}  // namespace wf
