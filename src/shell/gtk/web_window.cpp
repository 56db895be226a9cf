/*
 * Hosts the application's page in a GTK window and stands between that page and the native
 * commands. The constructor builds the context, content manager, view and window in that order,
 * then starts the load. A page message enters at on_script_message, passes the checks of
 * handle_message and reaches on_call_; its answer returns through a Responder and a PendingReply
 * on the main thread. Navigation is settled in decide_policy. GTK owns the widgets, so on_destroy
 * clears the pointers to them, and methods that may run later test those pointers first.
 */
#include "shell/gtk/web_window.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "common/c_entry.h"
#include "common/console_line.h"
#include "json/json.h"
#include "shell/gtk/app_scheme.h"
#include "shell/gtk/web_memory.h"
#include "shell/gtk/webkit_ptr.h"
#include "shell/page_call.h"

namespace wf {

// One pending answer to a page call: the reply and the script context it belongs to.
class PendingReply {
public:
    // Takes a reference of its own to both objects, because the answer may come long after the
    // signal handler that received them has returned.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(WebKitScriptMessageReplyPtr::retain(reply)),
          context_(GObjectPtr<JSCContext>::retain(context)) {}

    void answer(const std::string& json_text) {
        // A script value belongs to the context it is made in, so the answer is built in the one
        // the message came from.
        const auto value =
            GObjectPtr<JSCValue>::adopt(jsc_value_new_from_json(context_.get(), json_text.c_str()));
        // Without this reply the page's promise would stay pending when the text cannot be read as
        // JSON.
        if (!value) {
            webkit_script_message_reply_return_error_message(reply_.get(), "unreadable answer");
            return;
        }
        // A failed or refused call arrives here too: it is an ordinary value with "ok" false, so
        // the promise resolves and the page has to look at "ok".
        webkit_script_message_reply_return_value(reply_.get(), value.get());
    }

private:
    WebKitScriptMessageReplyPtr reply_;
    GObjectPtr<JSCContext> context_;
};

namespace {

std::string answer_text(const CallOutcome& outcome) {
    try {
        // OrderedJson: a record answered in declaration order reaches the page so.
        return to_compact_text(outcome.ok ? OrderedJson{{"ok", true}, {"value", outcome.value}}
                                          : OrderedJson{{"ok", false}, {"error", outcome.value}});
    } catch (const std::exception& error) {
        // A value that cannot be turned into text becomes a failure that carries the reason, so
        // the page still gets an answer.
        return to_compact_text(Json{{"ok", false}, {"error", error.what()}});
    }
}

std::string refusal_text(const std::string& command) {
    return "Command " + command + " not allowed by ACL";
}

bool is_web_address(std::string_view uri) {
    // On a text shorter than the prefix, substr stops at the end, so an empty address simply
    // compares unequal.
    return uri.substr(0, 7) == "http://" || uri.substr(0, 8) == "https://";
}

// Addresses that never leave the page: blank and inline documents of frames.
bool is_inline_document(std::string_view uri) {
    return uri.substr(0, 6) == "about:" || uri.substr(0, 5) == "data:" ||
           uri.substr(0, 5) == "blob:";
}

GObjectPtr<GdkPixbuf> icon_pixbuf(const uint8_t* rgba) {
    // The caller must supply 32 x 32 pixels of 4 bytes, 4096 in all. They are copied here, so the
    // pointer need not stay valid after the call.
    const auto bytes = GBytesPtr::adopt(g_bytes_new(rgba, 32 * 32 * 4));
    return GObjectPtr<GdkPixbuf>::adopt(
        gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, 32, 32, 32 * 4));
}

}  // namespace

WebWindow::WebWindow(GtkApplication* application, const WebWindowOptions& options,
                     const EmbeddedFiles& files, MainDispatcher& main_thread, CallHandler on_call,
                     ExternalOpener open_external)
    : label_(options.config->label),
      bridge_token_(options.bridge_token),
      main_thread_(main_thread),
      on_call_(std::move(on_call)),
      open_external_(std::move(open_external)) {
    // The configuration is read through a pointer without a test, here and for the label above, so
    // it must not be null.
    const WindowConfig& config = *options.config;

    // Web storage lives in the data and cache folders, so it survives a restart.
    auto data_manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", options.data_dir.c_str(), "base-cache-directory",
        options.cache_dir.c_str(), nullptr));
    const WebMemoryPolicy memory = application_view_memory_policy();
    context_ = new_web_context(data_manager.get(), memory, web_process_extension_dir());
    // The view's first load asks for an address of this scheme, so it has to be registered before
    // that load starts.
    register_app_scheme(context_.get(), files);
    if (options.automation) {
        webkit_web_context_set_automation_allowed(context_.get(), TRUE);
        g_signal_connect(context_.get(), "automation-started",
                         G_CALLBACK(&WebWindow::on_automation_started), this);
    }

    content_ = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    // The page reaches this as window.webkit.messageHandlers.wrenfold. The name must match the
    // signal detail below and the name unregistered in the destructor. Nothing is loaded yet, so
    // no message can arrive before the signal is connected.
    webkit_user_content_manager_register_script_message_handler_with_reply(content_.get(),
                                                                           "wrenfold", nullptr);
    g_signal_connect(content_.get(), "script-message-with-reply-received::wrenfold",
                     G_CALLBACK(&WebWindow::on_script_message), this);

    // Both scripts below are limited to addresses under the app's origin, so a page of another
    // origin gets neither the bridge nor the observer.
    const std::string allow_pattern = std::string(kAppOrigin) + "/*";
    const gchar* const allow_list[] = {allow_pattern.c_str(), nullptr};
    // Injected at document start, so the bridge is in place before the page's own scripts look for
    // it, and in the top frame only, so embedded frames do not receive it.
    const auto bridge = WebKitUserScriptPtr::adopt(
        webkit_user_script_new(options.bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
    webkit_user_content_manager_add_script(content_.get(), bridge.get());
    if (!options.test_script.empty()) {
        const auto observer = WebKitUserScriptPtr::adopt(webkit_user_script_new(
            options.test_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, allow_list, nullptr));
        webkit_user_content_manager_add_script(content_.get(), observer.get());
    }

    auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
    webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(),
                                                                options.console_to_stdout);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    apply_view_memory_policy(settings.get(), memory);
    if (options.draw_without_compositing)
        webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    // The context, the content manager and the automation flag can be given to a view only as it
    // is made, so all three have to be ready by now.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                         "user-content-manager", content_.get(), "settings",
                                         settings.get(), "is-controlled-by-automation",
                                         options.automation ? TRUE : FALSE, nullptr));
    // The page is dark; no white flash while it loads.
    const GdkRGBA background = {30 / 255.0, 30 / 255.0, 31 / 255.0, 1.0};
    webkit_web_view_set_background_color(view_, &background);

    // The array borrows the text of the options' strings and has to end in a null pointer; with no
    // patterns it holds just that terminator.
    std::vector<const gchar*> cors;
    for (const std::string& pattern : options.cors_allowlist) cors.push_back(pattern.c_str());
    cors.push_back(nullptr);
    webkit_web_view_set_cors_allowlist(view_, cors.data());

    g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebWindow::on_decide_policy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&WebWindow::on_load_changed), this);
    g_signal_connect(view_, "close", G_CALLBACK(&WebWindow::on_view_close), this);
    g_signal_connect(view_, "web-process-terminated",
                     G_CALLBACK(&WebWindow::on_web_process_terminated), this);

    window_ = GTK_WINDOW(gtk_application_window_new(application));
    gtk_window_set_title(window_, config.title.c_str());
    gtk_window_set_default_size(window_, static_cast<int>(config.width),
                                static_cast<int>(config.height));
    gtk_widget_set_size_request(GTK_WIDGET(window_), static_cast<int>(config.min_width),
                                static_cast<int>(config.min_height));
    gtk_window_set_resizable(window_, config.resizable);
    // The window takes a reference of its own, so the temporary pixbuf may go at the end of this
    // statement.
    if (options.icon_rgba) gtk_window_set_icon(window_, icon_pixbuf(options.icon_rgba).get());
    g_signal_connect(window_, "destroy", G_CALLBACK(&WebWindow::on_destroy), this);
    layout_ = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
    // Packed from the end and expanding, so a menu bar that set_menu_bar later packs from the
    // start lands above the page, and the view takes the remaining height.
    gtk_box_pack_end(layout_, GTK_WIDGET(view_), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(layout_));

    // Loading starts last, with the scripts, the message handler and the signals in place; an
    // earlier start could let the page run without its bridge.
    webkit_web_view_load_uri(view_, app_uri(config.url).c_str());
    gtk_widget_show_all(GTK_WIDGET(window_));
}

// Handlers are disconnected first because WebKit or GTK may keep these objects alive longer than
// this one, and a later signal would then call back with a dangling pointer.
WebWindow::~WebWindow() {
    if (context_) g_signal_handlers_disconnect_by_data(context_.get(), this);
    if (content_) {
        g_signal_handlers_disconnect_by_data(content_.get(), this);
        webkit_user_content_manager_unregister_script_message_handler(content_.get(), "wrenfold");
    }
    if (window_) {
        // This also removes on_destroy, so destroying the window below does not call back into an
        // object that is going away. After the user has closed the window, window_ is null and
        // this whole block is skipped.
        g_signal_handlers_disconnect_by_data(window_, this);
        if (view_) g_signal_handlers_disconnect_by_data(view_, this);
        gtk_widget_destroy(GTK_WIDGET(window_));
    }
}

// The widgets are being destroyed by GTK, so the pointers are cleared and not released. From here
// on run_script and set_menu_bar do nothing, and a page call still under way is refused because
// there is no view to give an address.
void WebWindow::on_destroy(GtkWidget*, gpointer self) noexcept {
    enter_from_c("window destroyed", [&] {
        auto* window = static_cast<WebWindow*>(self);
        window->window_ = nullptr;
        window->view_ = nullptr;
        window->layout_ = nullptr;
        window->menu_bar_ = nullptr;
    });
}

void WebWindow::set_menu_bar(GMenuModel* model) {
    if (!window_) return;
    // Destroying the old bar also takes it out of the layout, so calling this again replaces the
    // menu and does not stack a second one.
    if (menu_bar_) gtk_widget_destroy(menu_bar_);
    menu_bar_ = gtk_menu_bar_new_from_model(model);
    gtk_box_pack_start(layout_, menu_bar_, FALSE, FALSE, 0);
    gtk_widget_show_all(menu_bar_);
}

// A script is dropped, not queued, when the window is gone or the view shows something other than
// an app page. No callback is passed, so its result and errors go unseen; a caller that needs the
// page ready first goes through when_loaded.
void WebWindow::run_script(const std::string& script) {
    if (!view_) return;
    const gchar* uri = webkit_web_view_get_uri(view_);
    if (!uri || !is_app_uri(uri)) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WebWindow::when_loaded(std::function<void()> done) {
    // The flag marks the first finished load and stays set through later reloads, so from then on
    // the callback runs inside this call.
    if (loaded_)
        done();
    else
        on_loaded_.push_back(std::move(done));
}

void WebWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept {
    // WebKit sends this event after a failed load as well, so waiters learn that loading has
    // ended, not that it succeeded.
    if (event != WEBKIT_LOAD_FINISHED) return;
    enter_from_c("page loaded", [&] {
        auto* window = static_cast<WebWindow*>(self);
        window->loaded_ = true;
        // The list is moved out before it is walked, so each waiter runs once even though a reload
        // brings this event again. As the flag is already set, a waiter that calls when_loaded
        // runs its callback at once and does not touch the list.
        auto waiting = std::move(window->on_loaded_);
        window->on_loaded_.clear();
        // Each waiter on its own: one that fails does not keep the others waiting.
        for (auto& done : waiting) enter_from_c("page loaded", done);
    });
}

void WebWindow::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer self) noexcept {
    enter_from_c("automation session", [&] {
        const auto info = WebKitApplicationInfoPtr::adopt(webkit_application_info_new());
        // The driver's capabilities name the browser "wrenfold".
        webkit_application_info_set_name(info.get(), "wrenfold");
        webkit_automation_session_set_application_info(session, info.get());
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(&WebWindow::on_automation_create_view), self);
    });
}

WebKitWebView* WebWindow::on_automation_create_view(WebKitAutomationSession*,
                                                    gpointer self) noexcept {
    // No view is created: the driver gets the window's own one, built for automation in the
    // constructor. The answer is null once the window is destroyed.
    return enter_from_c_returning("automation view", static_cast<WebKitWebView*>(nullptr),
                                  [&] { return static_cast<WebWindow*>(self)->view_; });
}

void WebWindow::on_view_close(WebKitWebView*, gpointer self) noexcept {
    enter_from_c("page closed the window", [&] {
        auto* window = static_cast<WebWindow*>(self);
        // Asks for the close as the title bar's button would, so the window goes through GTK's
        // usual closing steps.
        if (window->window_) gtk_window_close(window->window_);
    });
}

void WebWindow::on_web_process_terminated(WebKitWebView* view,
                                          WebKitWebProcessTerminationReason reason,
                                          gpointer) noexcept {
    enter_from_c("web process ended", [&] {
        // A crashed page would leave a blank window; the page's state lives in web storage, so a
        // reload brings the user back. A termination the program asked for is left alone.
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
        print_failure_line("the web process ended unexpectedly; reloading the page");
        webkit_web_view_reload(view);
    });
}

// TRUE tells WebKit that the decision was made here. On failure the last function ignores the
// navigation and TRUE is still returned; with FALSE, WebKit's default handler would take over and
// could let it through.
gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) noexcept {
    // Refused when anything fails: the window shows only what it has decided to show.
    return enter_from_c_returning(
        "navigation decision", gboolean(TRUE),
        [&] { return static_cast<WebWindow*>(self)->decide_policy(decision, type); },
        [decision](const std::string&) { webkit_policy_decision_ignore(decision); });
}

gboolean WebWindow::decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    // Other kinds, such as the decision on a response, are left to WebKit's default handling. This
    // test also guards the cast below, which fits only these two types.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A missing address becomes empty text, since a string cannot be built from a null pointer.
    const std::string uri = raw ? raw : "";
    const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    // A request for a new window is not granted even for an inline document: opening about:blank
    // falls through, is no web address and ends up ignored.
    if (!new_window && (is_app_uri(uri) || is_inline_document(uri))) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // The window only ever shows the app's own pages: a link to the web opens in the browser.
    if (is_web_address(uri) && webkit_navigation_action_is_user_gesture(action))
        open_external_(uri);
    // Web links end here too: a click on one opens the browser while the view stays where it is. A
    // script that navigates to the same address without a user gesture is ignored and opens
    // nothing.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean WebWindow::on_script_message(WebKitUserContentManager*, JSCValue* message,
                                      WebKitScriptMessageReply* reply, gpointer self) noexcept {
    // Every answer goes through one responder, so the reply is answered exactly once: by the
    // call, by a refusal, or here when handling the message failed.
    Responder responder;
    // Tells two failures apart. Until it is set the responder may still be empty, so the error
    // goes straight to the reply; afterwards the error must take the responder's way, because the
    // call may already be using it.
    bool answering = false;
    enter_from_c(
        "page call",
        [&] {
            auto* window = static_cast<WebWindow*>(self);
            responder = window->responder_for(
                std::make_shared<PendingReply>(reply, jsc_value_get_context(message)));
            answering = true;
            window->handle_message(message, responder);
        },
        [&](const std::string& error) {
            if (answering)
                responder.reject(error);
            else
                webkit_script_message_reply_return_error_message(reply, error.c_str());
        });
    return TRUE;
}

// The function shares ownership of the pending reply, which keeps it alive until a late answer is
// delivered. It holds the dispatcher and not the window, so the dispatcher must outlive the
// responders made here.
Responder WebWindow::responder_for(std::shared_ptr<PendingReply> pending) {
    MainDispatcher& main_thread = main_thread_;
    return Responder([pending = std::move(pending), &main_thread](CallOutcome outcome) {
        // The text is made on the thread that answers, so only the work on script objects is left
        // for the main thread.
        std::string answer = answer_text(outcome);
        // The reply belongs to the main thread: answers from workers are sent there first.
        main_thread.dispatch([pending, answer = std::move(answer)] { pending->answer(answer); });
    });
}

void WebWindow::handle_message(JSCValue* message, const Responder& responder) {
    // A message that is not text has no command name to report, so the refusal says "unknown".
    if (!jsc_value_is_string(message)) return responder.reject(refusal_text("unknown"));
    const GCharPtr raw(jsc_value_to_string(message));
    const std::string text = raw ? raw.get() : "";

    const std::optional<PageCallHead> head = read_page_call_head(text);
    if (!head || !head->name) return responder.reject(refusal_text("unknown"));

    // Only the bridge of this window's own top-level app page knows the token; frames and
    // foreign pages do not, and the page shown must be the app's. Both are checked on the head
    // alone, before anything a sender could make costly by the size or shape of its arguments.
    const gchar* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    // A missing address, as after the window was destroyed, counts as foreign. The page gets the
    // same text whether the address or the token was wrong.
    if (!uri || !is_app_uri(uri) || head->token != bridge_token_)
        return responder.reject(refusal_text(*head->name));

    std::optional<PageMessage> parsed = parse_page_message(text);
    // The full parse reads the text anew, so the token is compared again on the result that is
    // really used.
    if (!parsed || parsed->token != bridge_token_)
        return responder.reject(refusal_text(*head->name));
    if (parsed->refusal) return responder.reject(*parsed->refusal);

    // The label and the local mark are filled in after parsing, from what the window itself knows,
    // so they replace whatever the parsed call held. The mark is true because the address was
    // checked above.
    CommandCall command_call = std::move(parsed->call);
    command_call.window_label = label_;
    command_call.from_local_page = true;
    // The handler may answer now or later, but it has to answer through the responder: if it
    // returns without doing so, nothing here replies for it. If it throws, on_script_message
    // rejects the call.
    on_call_(std::move(command_call), responder);
}

}  // namespace wf
