#pragma once
// The window "main": a GTK window holding one web view that shows the app's origin, with the
// page bridge (injected script + script-message handler with reply) wired to the application.
// Main thread only.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/command_call.h"
#include "common/glib/glib_ptr.h"
#include "config/app_context.h"
#include "runtime/main_dispatcher.h"
#include "shell/embedded/embedded_files.h"

namespace wf {

class PendingReply;

struct WebWindowOptions {
    const WindowConfig* config = nullptr;
    const uint8_t* icon_rgba = nullptr;  // 32 x 32, 4 bytes a pixel
    std::string data_dir;                // web storage
    std::string cache_dir;
    std::vector<std::string> cors_allowlist;  // "http://127.0.0.1/*"
    std::string bridge_script;                // page_bridge.js with its values filled in
    std::string bridge_token;
    std::string test_script;  // test-only page observer; empty by default
    bool console_to_stdout = false;
    // Started by a WebDriver (--automation): the driver's session drives this window's view.
    bool automation = false;
    // Software OpenGL only (graphics_devices.h), no WebDriver: the view draws without compositing.
    bool draw_without_compositing = false;
};

class WebWindow {
public:
    // Hands a call of the page to the application (main thread).
    using CallHandler = std::function<void(CommandCall, Responder)>;
    // Opens an address in the system browser.
    using ExternalOpener = std::function<void(const std::string& url)>;

    WebWindow(GtkApplication* application, const WebWindowOptions& options,
              const EmbeddedFiles& files, MainDispatcher& main_thread, CallHandler on_call,
              ExternalOpener open_external);
    ~WebWindow();
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    const std::string& label() const { return label_; }
    GtkWindow* window() const { return window_; }
    WebKitWebView* view() const { return view_; }

    // Shows `model` as the window's menu bar (replacing any earlier one).
    void set_menu_bar(GMenuModel* model);

    // Runs a script in the page (main world); dropped when the page is not the app's own.
    void run_script(const std::string& script);
    // Calls `done` once the page has loaded and painted.
    void when_loaded(std::function<void()> done);

private:
    // WebKit's and GTK's callbacks; each enters through enter_from_c (common/c_entry.h).
    static gboolean on_script_message(WebKitUserContentManager*, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self) noexcept;
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) noexcept;
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
    static void on_destroy(GtkWidget*, gpointer self) noexcept;
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer self) noexcept;
    static WebKitWebView* on_automation_create_view(WebKitAutomationSession*,
                                                    gpointer self) noexcept;
    static void on_view_close(WebKitWebView*, gpointer self) noexcept;
    static void on_web_process_terminated(WebKitWebView* view,
                                          WebKitWebProcessTerminationReason reason,
                                          gpointer) noexcept;

    gboolean decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    Responder responder_for(std::shared_ptr<PendingReply> pending);
    void handle_message(JSCValue* message, const Responder& responder);

    std::string label_;
    std::string bridge_token_;
    MainDispatcher& main_thread_;
    CallHandler on_call_;
    ExternalOpener open_external_;
    GObjectPtr<WebKitWebContext> context_;
    GObjectPtr<WebKitUserContentManager> content_;
    GtkWindow* window_ = nullptr;    // owned by GTK (a toplevel); cleared when destroyed
    GtkBox* layout_ = nullptr;       // menu bar above the view; owned by the window
    GtkWidget* menu_bar_ = nullptr;  // owned by layout_
    WebKitWebView* view_ = nullptr;  // owned by the window
    bool loaded_ = false;
    std::vector<std::function<void()>> on_loaded_;
};

}  // namespace wf
