/*
 * Describes the menu bar as data, installs it in the backend, and acts on the id that comes back
 * when an item is chosen. Apart from quitting, each known id becomes a page event, and the link
 * items first build their address from the build settings.
 */
#include "app/menu/app_menu.h"

#include "app/process_exit.h"
#include "common/console_line.h"
#include "shell/application.h"

namespace wf {
namespace {

MenuEntry item(std::string id, std::string text, std::string accelerator = {}) {
    return MenuEntry{MenuEntry::Kind::Item, std::move(id), std::move(text), std::move(accelerator),
                     true};
}

// The settings hold whole base addresses; the menu's pages have fixed schemes: the site is
// always visited over https and the support site over http.
std::string without_scheme(const std::string& base) {
    const size_t separator = base.find("://");
    std::string rest = separator == std::string::npos ? base : base.substr(separator + 3);
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    return rest;
}

// The menu handler returns nothing, so a failed emit can only be reported here, as a printed line.
void emit_or_report(const AppHandle& app, PageEvent event, const Json& payload) {
    if (Status emitted = app.emit(event, payload); !emitted)
        print_failure_line(std::string("Failed to emit ") + std::string(event.name()) +
                           " event: " + emitted.error_text());
}

}  // namespace

std::string connector_plugins_url(const BuildSettings& settings) {
    // The base has lost its trailing slashes, so the path's own slash is the only one at the join.
    return "https://" + without_scheme(settings.site_base) + "/wrenfold-downloads";
}

std::string support_url(const BuildSettings& settings) {
    return "http://" + without_scheme(settings.support_base);
}

std::string privacy_policy_url(const BuildSettings& settings) {
    return "https://" + without_scheme(settings.site_base) + "/privacy-policy";
}

// The ids are matched as plain strings in handle_menu_event; one changed only here would leave its
// item doing nothing, with no error.
MenuBar app_menu_bar() {
    const MenuEntry separator{MenuEntry::Kind::Separator, {}, {}, {}, true};
    return {
        Submenu{"File",
                {item("about", "About Quorvane Wrenfold"), separator,
                 item("settings", "Settings", "CmdOrCtrl+P"), separator,
                 item("sign_out", "Sign Out", "CmdOrCtrl+Shift+Q"),
                 item("quit", "Quit", "CmdOrCtrl+Q")}},
        Submenu{"Help",
                {item("get_connector_plugins", "Get Connector Plugins"),
                 item("check_for_updates", "Check for Updates"), item("support", "Support"),
                 item("privacy_policy", "Privacy Policy")}},
    };
}

Status build_app_menu(Application& app) {
    // The callback keeps its own copy of the handle, because this local is gone once the function
    // returns.
    AppHandle handle = app.handle();
    return app.backend().install_menu(
        app_menu_bar(), [handle](const std::string& id) { handle_menu_event(handle, id); });
}

void handle_menu_event(const AppHandle& app, const std::string& id) {
    const BuildSettings& settings = app.settings();
    if (id == "settings") {
        emit_or_report(app, "open-preferences", payload::unit());
    } else if (id == "sign_out") {
        emit_or_report(app, "user-sign-out", payload::unit());
    } else if (id == "quit") {
        // Ends the process directly, without sending the page an event first.
        exit_process_now(0);
    } else if (id == "get_connector_plugins") {
        emit_or_report(app, "open-external-url", Json{{"url", connector_plugins_url(settings)}});
    } else if (id == "support") {
        emit_or_report(app, "open-external-url", Json{{"url", support_url(settings)}});
    } else if (id == "check_for_updates") {
        emit_or_report(app, "check-for-updates", payload::unit());
    } else if (id == "privacy_policy") {
        emit_or_report(app, "open-external-url", Json{{"url", privacy_policy_url(settings)}});
    } else if (id == "about") {
        emit_or_report(app, "open-about-modal", payload::unit());
    }
}

}  // namespace wf
