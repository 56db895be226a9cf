#include "app/setup_app.h"

#include "app/deep_link/deep_link_plugin.h"
#include "app/deep_link/second_instance.h"
#include "app/menu/app_menu.h"
#include "shell/application.h"

namespace wf {

Status setup_app(Application& app) {
    // Without a menu bar the application still works: the page has the same key bindings.
    (void)build_app_menu(app);

    if (auto* deep_link = dynamic_cast<DeepLinkPlugin*>(app.plugin("deep-link"))) {
        WF_TRY(deep_link->register_all(app));
    }
    app.events().listen(std::string(kDeepLinkEvent.name()), &log_deep_link_urls);
    return {};
}

}  // namespace wf
