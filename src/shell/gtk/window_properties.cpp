/*
 * Answers a window property by looking its name up in kGetters, gathering a WindowState from GTK
 * and passing it to the function found there. Several names share one function, and the flag
 * templates turn a GTK predicate or a GDK state bit into a getter at compile time. Positions and
 * sizes are multiplied by a scale factor on the way out. Nothing is cached between calls, so an
 * answer reflects what GTK reports at that moment.
 */
#include "shell/gtk/window_properties.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace wf {
namespace {

// What most getters read, gathered once a call.
struct WindowState {
    GtkWindow* window;
    GtkWidget* widget;
    GdkWindow* gdk_window;  // null before the window is realised
    GdkWindowState flags;
    int scale;
    GdkDisplay* display;
};

// Before realisation there is no GdkWindow, and the empty flags make the state_flag getters answer
// false instead of reading a null window.
WindowState state_of(GtkWindow* window) {
    GtkWidget* widget = GTK_WIDGET(window);
    GdkWindow* gdk_window = gtk_widget_get_window(widget);
    return WindowState{window,
                       widget,
                       gdk_window,
                       gdk_window ? gdk_window_get_state(gdk_window) : GdkWindowState{},
                       gtk_widget_get_scale_factor(widget),
                       gtk_widget_get_display(widget)};
}

// A null monitor becomes JSON null. Position and size use the monitor's own scale factor, not the
// window's: at scale 2 an area at x 1920 that is 1280 wide is reported as x 3840 and width 2560.
Json monitor_json(GdkMonitor* monitor) {
    if (!monitor) return nullptr;
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    const char* model = gdk_monitor_get_model(monitor);
    // GDK may know no model name, and a JSON string cannot be built from a null pointer, so that
    // case is written as null.
    return Json{{"name", model ? Json(model) : Json(nullptr)},
                {"position", {{"x", area.x * scale}, {"y", area.y * scale}}},
                {"scaleFactor", scale},
                {"size", {{"height", area.height * scale}, {"width", area.width * scale}}}};
}

Result<Json> size(const WindowState& s) {
    int width = 0, height = 0;
    gtk_window_get_size(s.window, &width, &height);
    return Json{{"height", height * s.scale}, {"width", width * s.scale}};
}

Result<Json> position(const WindowState& s) {
    int x = 0, y = 0;
    gtk_window_get_position(s.window, &x, &y);
    return Json{{"x", x * s.scale}, {"y", y * s.scale}};
}

// A yes/no of the window, of its widget, or of its state as the window system keeps it.
template <gboolean (*Read)(GtkWindow*)>
Result<Json> window_flag(const WindowState& s) {
    // gboolean is an int, so the comparison is what makes this a JSON boolean and not a number.
    return Json(Read(s.window) != FALSE);
}
template <gboolean (*Read)(GtkWidget*)>
Result<Json> widget_flag(const WindowState& s) {
    return Json(Read(s.widget) != FALSE);
}
template <GdkWindowState Flag>
Result<Json> state_flag(const WindowState& s) {
    // The flags are a set of bits and the mask picks one, so a window that is both fullscreen and
    // above answers true for either.
    return Json((s.flags & Flag) != 0);
}

Result<Json> always_true(const WindowState&) {
    return Json(true);
}
Result<Json> scale_factor(const WindowState& s) {
    // The cast keeps this a floating-point value in JSON, written 2.0 and not 2.
    return Json(static_cast<double>(s.scale));
}
Result<Json> title(const WindowState& s) {
    // GTK returns null when no title has been set; the page gets an empty string then.
    const gchar* text = gtk_window_get_title(s.window);
    return Json(text ? text : "");
}

// Reports the application-wide dark preference in GtkSettings, not the name of the theme in use,
// so the window passed in plays no part.
Result<Json> theme(const WindowState&) {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return Json(dark ? "dark" : "light");
}

// A command, not a getter, that the window plug-in answers the same way.
Result<Json> toggle_maximize(const WindowState& s) {
    // Both calls are requests to the window system, so is_maximized may still give the old value
    // right after this returns.
    if (gtk_window_is_maximized(s.window))
        gtk_window_unmaximize(s.window);
    else
        gtk_window_maximize(s.window);
    return Json(nullptr);
}

Result<Json> current_monitor(const WindowState& s) {
    // An unrealised window has no GdkWindow to locate, so the answer is null and not an error.
    return monitor_json(s.gdk_window ? gdk_display_get_monitor_at_window(s.display, s.gdk_window)
                                     : nullptr);
}
Result<Json> primary_monitor(const WindowState& s) {
    // GDK gives null when no primary monitor is configured, which monitor_json passes on as JSON
    // null.
    return monitor_json(gdk_display_get_primary_monitor(s.display));
}
Result<Json> available_monitors(const WindowState& s) {
    Json monitors = Json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(s.display); ++i)
        monitors.push_back(monitor_json(gdk_display_get_monitor(s.display, i)));
    return monitors;
}

// Needs a seat with a pointer and fails with an error otherwise, unlike the monitor getters, which
// answer null. The window's scale is applied, so at scale 2 a pointer at (100, 50) gives (200,
// 100).
Result<Json> cursor_position(const WindowState& s) {
    GdkSeat* seat = gdk_display_get_default_seat(s.display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return make_error("no pointer device");
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return Json{{"x", x * s.scale}, {"y", y * s.scale}};
}

using Getter = Result<Json> (*)(const WindowState&);

// Inner and outer read the same GTK values.
const std::pair<std::string_view, Getter> kGetters[] = {
    {"inner_size", &size},
    {"outer_size", &size},
    {"inner_position", &position},
    {"outer_position", &position},
    {"is_maximized", &window_flag<gtk_window_is_maximized>},
    {"is_minimized", &state_flag<GDK_WINDOW_STATE_ICONIFIED>},
    {"is_fullscreen", &state_flag<GDK_WINDOW_STATE_FULLSCREEN>},
    {"is_always_on_top", &state_flag<GDK_WINDOW_STATE_ABOVE>},
    {"is_focused", &window_flag<gtk_window_is_active>},
    {"is_decorated", &window_flag<gtk_window_get_decorated>},
    {"is_resizable", &window_flag<gtk_window_get_resizable>},
    {"is_visible", &widget_flag<gtk_widget_get_visible>},
    {"is_enabled", &widget_flag<gtk_widget_get_sensitive>},
    {"is_closable", &window_flag<gtk_window_get_deletable>},
    // Maximizing is resizing: GTK has no switch of its own for it.
    {"is_maximizable", &window_flag<gtk_window_get_resizable>},
    {"is_minimizable", &always_true},
    {"scale_factor", &scale_factor},
    {"title", &title},
    {"theme", &theme},
    {"internal_toggle_maximize", &toggle_maximize},
    {"current_monitor", &current_monitor},
    {"primary_monitor", &primary_monitor},
    {"available_monitors", &available_monitors},
    {"cursor_position", &cursor_position},
};

}  // namespace

Result<Json> read_window_property(GtkWindow* window, std::string_view getter) {
    const auto found = std::find_if(std::begin(kGetters), std::end(kGetters),
                                    [getter](const auto& entry) { return entry.first == getter; });
    // The name is checked before state_of runs, so an unknown getter does not touch the window.
    if (found == std::end(kGetters))
        return make_error("plugin:window|" + std::string(getter) +
                          " is not supported on this platform");
    return found->second(state_of(window));
}

}  // namespace wf
