// x11-box-colour <file.png> <x> <y> <width> <height>
//   prints the colour that covers most of a box of a picture as "#rrggbb <share in %>".
// x11-box-colour --follow <file> <what> --within <ms>
//   waits (60 s at most) for the line "<what> <x> <y> <w> <h> page <W>x<H> colour #rrggbb at
//   <epoch ms>" in a program's output (an element the page shows: where, and when it entered the
//   page), then reads that box of the visible window "Quorvane Wrenfold" again and again until the
//   colour covers most of it; succeeds when a read that shows it ended within <ms> of that time.
//   Started before the page shows the element, it reads the window as soon as the line is written.
// For the window suites under Xvfb, which check what was painted where the page reports it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

using std::chrono::milliseconds;

struct BoxColour {
    unsigned rgb = 0;
    long share = 0;  // percent of the box
};

BoxColour most_common_colour(GdkPixbuf* pixels) {
    const int width = gdk_pixbuf_get_width(pixels), height = gdk_pixbuf_get_height(pixels);
    const int channels = gdk_pixbuf_get_n_channels(pixels);
    const int stride = gdk_pixbuf_get_rowstride(pixels);
    const guchar* data = gdk_pixbuf_read_pixels(pixels);
    std::map<unsigned, long> counts;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const guchar* p = data + row * stride + column * channels;
            ++counts[(unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2]];
        }
    auto most = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > most->second) most = it;
    return {most->first, most->second * 100 / (long(width) * height)};
}

// Rounding in blending may move a channel by a step or two.
bool close_to(unsigned a, unsigned b) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 3) return false;
    return true;
}

double now_ms() {
    using namespace std::chrono;
    return double(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) /
           1000.0;
}

struct Report {
    int x = 0, y = 0, width = 0, height = 0, page_height = 0;
    unsigned rgb = 0;
    double at_ms = 0;
};

// The first line of `file` that holds "<what> <report>", once it is there (60 s at most).
std::optional<Report> follow(const char* file, const std::string& what) {
    const std::string pattern = what + " %d %d %d %d page %*dx%d colour #%6x at %lf";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < give_up) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            const size_t at = line.find(what + " ");
            if (at == std::string::npos) continue;
            Report r;
            if (std::sscanf(line.c_str() + at, pattern.c_str(), &r.x, &r.y, &r.width, &r.height,
                            &r.page_height, &r.rgb, &r.at_ms) == 7)
                return r;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    return std::nullopt;
}

// The visible top-level window of that title (no window manager: children of the root).
Window find_window(Display* display, const char* title) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

int print_colour(GdkPixbuf* pixels) {
    const BoxColour colour = most_common_colour(pixels);
    g_object_unref(pixels);
    std::printf("#%06x %ld\n", colour.rgb, colour.share);
    return 0;
}

int colour_of_picture(const std::string& path, int x, int y, int width, int height) {
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!picture) {
        std::fprintf(stderr, "x11-box-colour: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    GdkPixbuf* part = nullptr;
    if (x >= 0 && y >= 0 && x + width <= gdk_pixbuf_get_width(picture) &&
        y + height <= gdk_pixbuf_get_height(picture))
        part = gdk_pixbuf_new_subpixbuf(picture, x, y, width, height);
    g_object_unref(picture);
    if (!part) {
        std::fprintf(stderr, "x11-box-colour: the box is outside the picture\n");
        return 1;
    }
    return print_colour(part);
}

int watch_until_painted(const Report& report, double within_ms) {
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    const Window id = find_window(display, "Quorvane Wrenfold");
    GdkWindow* window =
        id ? gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), id) : nullptr;
    if (!window) {
        std::printf("no visible window \"Quorvane Wrenfold\"\n");
        return 1;
    }
    // The page fills the bottom of the window, under its menu bar.
    const int y = gdk_window_get_height(window) - report.page_height + report.y;
    const double deadline = report.at_ms + within_ms;
    BoxColour last;
    double first_read = 0;
    for (;;) {
        GdkPixbuf* pixels =
            gdk_pixbuf_get_from_window(window, report.x, y, report.width, report.height);
        const double read_at = now_ms();
        if (first_read == 0) first_read = read_at;
        if (pixels) {
            last = most_common_colour(pixels);
            g_object_unref(pixels);
        }
        if (pixels && close_to(last.rgb, report.rgb)) {
            g_object_unref(window);
            if (read_at <= deadline) {
                std::printf("painted within %.0f ms\n", read_at - report.at_ms);
                return 0;
            }
            // A first read past the deadline proves nothing either way: say so.
            std::printf("painted only %.0f ms after (first read after %.0f ms)\n",
                        read_at - report.at_ms, first_read - report.at_ms);
            return 1;
        }
        if (read_at > deadline) break;
        std::this_thread::sleep_for(milliseconds(20));
    }
    g_object_unref(window);
    std::printf("not painted within %.0f ms: #%06x covers %ld%% where #%06x was drawn\n",
                within_ms, last.rgb, last.share, report.rgb);
    return 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: x11-box-colour <file.png> <x> <y> <width> <height>\n"
                 "       x11-box-colour --follow <file> <what> --within <ms>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--follow") == 0 && std::strcmp(argv[4], "--within") == 0) {
        if (!gdk_init_check(&argc, &argv)) {
            std::fprintf(stderr, "x11-box-colour: cannot open the display\n");
            return 1;
        }
        const std::optional<Report> report = follow(argv[2], argv[3]);
        if (!report) {
            std::printf("no line \"%s <box>\" in 60 s\n", argv[3]);
            return 1;
        }
        return watch_until_painted(*report, std::atof(argv[5]));
    }
    const std::string picture = argc == 6 ? argv[1] : "";
    if (picture.size() <= 4 || picture.compare(picture.size() - 4, 4, ".png") != 0) return usage();
    return colour_of_picture(picture, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                             std::atoi(argv[5]));
}
