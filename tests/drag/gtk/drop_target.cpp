// A window that accepts dropped files (text/uri-list) and prints what reaches it. Usage:
// drop_target [X Y] (its screen position, 400 0 by default).
//   motion              the first pointer motion of a drag over it
//   over                every pointer motion of a drag over it (the drop is answered from then on)
//   received <uri>...   the dropped URIs
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool seen_motion = false;

gboolean on_motion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer) {
    if (!seen_motion) {
        seen_motion = true;
        std::printf("motion\n");
    }
    std::printf("over\n");
    std::fflush(stdout);
    return FALSE;
}

void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer) {
    seen_motion = false;
}

void on_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                 guint, gpointer) {
    gchar** uris = gtk_selection_data_get_uris(data);
    std::printf("received");
    for (gchar** uri = uris; uri && *uri; ++uri) std::printf(" %s", *uri);
    std::printf(" action=%s\n",
                gdk_drag_context_get_selected_action(context) == GDK_ACTION_MOVE ? "move" : "copy");
    std::fflush(stdout);
    g_strfreev(uris);
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "wrenfold-drop-target");
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 300);
    gtk_window_move(GTK_WINDOW(window), argc == 3 ? std::atoi(argv[1]) : 400,
                    argc == 3 ? std::atoi(argv[2]) : 0);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    gtk_drag_dest_set(area, GTK_DEST_DEFAULT_ALL, nullptr, 0,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    gtk_drag_dest_add_uri_targets(area);
    g_signal_connect(area, "drag-motion", G_CALLBACK(on_motion), nullptr);
    g_signal_connect(area, "drag-leave", G_CALLBACK(on_leave), nullptr);
    g_signal_connect(area, "drag-data-received", G_CALLBACK(on_received), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
