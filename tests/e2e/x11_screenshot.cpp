// x11-screenshot <window-id> <file.png>: writes what the X server shows of a window as PNG, for
// tests under Xvfb that picture a state the page reached after loading.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkx.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x11-screenshot <window-id> <file.png>\n");
        return 2;
    }
    if (!gdk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "x11-screenshot: cannot open the display\n");
        return 1;
    }
    GdkWindow* window = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(),
                                                               std::strtoul(argv[1], nullptr, 0));
    if (!window) {
        std::fprintf(stderr, "x11-screenshot: no window %s\n", argv[1]);
        return 1;
    }
    GdkPixbuf* pixels = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window),
                                                   gdk_window_get_height(window));
    g_object_unref(window);
    if (!pixels) {
        std::fprintf(stderr, "x11-screenshot: the window's pixels cannot be read\n");
        return 1;
    }
    GError* error = nullptr;
    const gboolean saved = gdk_pixbuf_save(pixels, argv[2], "png", &error, nullptr);
    g_object_unref(pixels);
    if (!saved) {
        std::fprintf(stderr, "x11-screenshot: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    return 0;
}
