// The start-up peer: a bare GTK + WebKitGTK window with a trivial page that makes one
// script-message call as soon as it runs. Prints "startup-mark <step> <CLOCK_MONOTONIC seconds>"
// lines as wrenfold's start-up trace does (the last one when that call arrives), then stays open
// until it is ended (the bench reads its memory first).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <ctime>

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>bare</title></head>"
    "<body><p>bare window</p><script>window.webkit.messageHandlers.bench.postMessage('ready')"
    "</script></body></html>";

void mark(const char* step) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("startup-mark %s %.6f\n", step,
                static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9);
    std::fflush(stdout);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) mark("load-finished");
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
    static bool seen = false;
    if (seen) return;
    seen = true;
    mark("first-page-call");
}

}  // namespace

int main(int argc, char** argv) {
    mark("main");
    gtk_init(&argc, &argv);
    mark("gtk-ready");
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, "bench");
    g_signal_connect(content, "script-message-received::bench", G_CALLBACK(&on_message), nullptr);
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(&gtk_main_quit), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), nullptr);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
    gtk_widget_show_all(window);
    mark("window-created");
    gtk_main();
    g_object_unref(content);
    return 0;
}
