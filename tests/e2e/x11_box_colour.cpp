// x11-box-colour <file.png> <x> <y> <width> <height>
//   prints the colour that covers most of a box of a picture as "#rrggbb <share in %>".
// x11-box-colour --follow <file> <what> --within <ms>
//   waits (60 s at most) for the line "<what> <x> <y> <w> <h> page <W>x<H> colour #rrggbb at
//   <epoch ms>" in a program's output (an element the page shows: where, and when it entered the
//   page); succeeds when a picture of the visible window "Quorvane Wrenfold" taken within <ms> of
//   that time shows the colour over most of the box. Started before the page shows the element,
//   it pictures the window all along, so the line may reach it late.
// For the window suites under Xvfb, which check what was painted where the page reports it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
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

// The line "<what> <report>" of `file`, if it is there yet.
std::optional<Report> find_report(const char* file, const std::string& what) {
    const std::string pattern = what + " %d %d %d %d page %*dx%d colour #%6x at %lf";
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

// Pictures of the window, each a quarter of its size (every fourth pixel: colours stay exact),
// taken all along, so that the verdict does not depend on when the line reached this tool.
class WindowRecorder {
public:
    static constexpr int kStep = 4;
    struct Shot {
        double at_ms;  // when the read ended
        GdkPixbuf* pixels;
    };
    ~WindowRecorder() {
        for (Shot& shot : shots_) g_object_unref(shot.pixels);
        if (window_) g_object_unref(window_);
    }
    void record() {
        if (!window_) {
            GdkDisplay* display = gdk_display_get_default();
            // Windows come and go while the program starts: one gone mid-search is no error.
            gdk_x11_display_error_trap_push(display);
            const Window id =
                find_window(gdk_x11_display_get_xdisplay(display), "Quorvane Wrenfold");
            gdk_x11_display_error_trap_pop_ignored(display);
            if (id) window_ = gdk_x11_window_foreign_new_for_display(display, id);
            if (!window_) return;
        }
        const int width = gdk_window_get_width(window_), height = gdk_window_get_height(window_);
        GdkPixbuf* whole = gdk_pixbuf_get_from_window(window_, 0, 0, width, height);
        const double at = now_ms();
        if (!whole) return;
        GdkPixbuf* small =
            width >= kStep && height >= kStep
                ? gdk_pixbuf_scale_simple(whole, width / kStep, height / kStep, GDK_INTERP_NEAREST)
                : nullptr;
        g_object_unref(whole);
        if (!small) return;
        shots_.push_back({at, small});
        // Only the last seconds can matter.
        while (shots_.size() > 1 && shots_.front().at_ms < at - 5000) {
            g_object_unref(shots_.front().pixels);
            shots_.pop_front();
        }
    }
    const std::deque<Shot>& shots() const { return shots_; }

private:
    GdkWindow* window_ = nullptr;
    std::deque<Shot> shots_;
};

std::optional<BoxColour> colour_in(const WindowRecorder::Shot& shot, const Report& report) {
    const int step = WindowRecorder::kStep;
    const int shot_width = gdk_pixbuf_get_width(shot.pixels);
    const int shot_height = gdk_pixbuf_get_height(shot.pixels);
    // The page fills the bottom of the window, under its menu bar.
    const int x = report.x / step;
    const int y = shot_height - report.page_height / step + report.y / step;
    const int width = report.width / step, height = report.height / step;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > shot_width ||
        y + height > shot_height)
        return std::nullopt;
    GdkPixbuf* part = gdk_pixbuf_new_subpixbuf(shot.pixels, x, y, width, height);
    const BoxColour colour = most_common_colour(part);
    g_object_unref(part);
    return colour;
}

int watch_until_painted(const char* file, const std::string& what, double within_ms) {
    WindowRecorder recorder;
    std::optional<Report> report;
    const double give_up = now_ms() + 60000;
    while (!(report = find_report(file, what))) {
        if (now_ms() > give_up) {
            std::printf("no line \"%s <box>\" in 60 s\n", what.c_str());
            return 1;
        }
        recorder.record();
        std::this_thread::sleep_for(milliseconds(30));
    }
    const double deadline = report->at_ms + within_ms;
    while (now_ms() <= deadline) {
        recorder.record();
        std::this_thread::sleep_for(milliseconds(30));
    }
    std::optional<BoxColour> last;
    for (const WindowRecorder::Shot& shot : recorder.shots()) {
        if (shot.at_ms < report->at_ms || shot.at_ms > deadline) continue;
        last = colour_in(shot, *report);
        if (last && close_to(last->rgb, report->rgb)) {
            std::printf("painted within %.0f ms\n", shot.at_ms - report->at_ms);
            return 0;
        }
    }
    if (!last) {
        std::printf("no picture of the window within %.0f ms\n", within_ms);
        return 1;
    }
    std::printf("not painted within %.0f ms: #%06x covers %ld%% where #%06x was drawn\n", within_ms,
                last->rgb, last->share, report->rgb);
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
    if (argc == 6 && std::strcmp(argv[1], "--follow") == 0 &&
        std::strcmp(argv[4], "--within") == 0) {
        if (!gdk_init_check(&argc, &argv)) {
            std::fprintf(stderr, "x11-box-colour: cannot open the display\n");
            return 1;
        }
        return watch_until_painted(argv[2], argv[3], std::atof(argv[5]));
    }
    const std::string picture = argc == 6 ? argv[1] : "";
    if (picture.size() <= 4 || picture.compare(picture.size() - 4, 4, ".png") != 0) return usage();
    return colour_of_picture(picture, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                             std::atoi(argv[5]));
}
