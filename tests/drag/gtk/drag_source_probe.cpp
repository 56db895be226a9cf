// A window that starts a drag through GtkDragBackend when the mouse button goes down on it, as
// the page does from its dragstart handler, and prints how each drag ended:
//   Dropped <x> <y> | Cancel <x> <y> | error <text>
// Usage: drag_source_probe FILE IMAGE copy|move DRAGS   (ends after DRAGS drags)
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "drag/gtk/gtk_drag_backend.h"

namespace {

struct Probe {
    wf::drag::GtkDragBackend backend{[](std::string_view label) { return label == "main"; }};
    std::string file;
    std::string image;
    wf::drag::DragMode mode = wf::drag::DragMode::Copy;
    int drags_left = 1;
};

gboolean start(gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    wf::drag::DragRequest request{"main", std::vector<std::string>{probe->file},
                                  wf::drag::ImagePath{probe->image}, probe->mode};
    probe->backend.start_drag(
        std::move(request), [probe](wf::drag::DragOutcome<wf::drag::DragEnd> end) {
            if (end) {
                std::printf(
                    "%s %d %d\n",
                    end.value().result == wf::drag::DragResult::Dropped ? "Dropped" : "Cancel",
                    end.value().position.x, end.value().position.y);
            } else {
                std::printf("error %s\n", end.error().text().c_str());
            }
            std::fflush(stdout);
            if (--probe->drags_left == 0) gtk_main_quit();
        });
    return G_SOURCE_REMOVE;
}

gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    // Started from the main loop after the press, like a call from the page: no current event.
    // A quick second press also arrives as a double-click event: one drag per press.
    if (event->type == GDK_BUTTON_PRESS && event->button == 1) g_idle_add(start, data);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: drag_source_probe FILE IMAGE copy|move DRAGS\n");
        return 2;
    }
    Probe probe;
    probe.file = argv[1];
    probe.image = argv[2];
    probe.mode =
        std::string(argv[3]) == "move" ? wf::drag::DragMode::Move : wf::drag::DragMode::Copy;
    probe.drags_left = std::atoi(argv[4]);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "wrenfold-drag-source");
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "button-press-event", G_CALLBACK(on_press), &probe);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
