#include "drag/gtk/gtk_drag_backend.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/c_entry.h"
#include "common/glib/glib_ptr.h"
#include "drag/local_paths.h"

namespace wf::drag {
namespace {

class TargetList {
public:
    TargetList() : list_(gtk_target_list_new(nullptr, 0)) {
        gtk_target_list_add_uri_targets(list_, 0);
    }
    ~TargetList() { gtk_target_list_unref(list_); }
    TargetList(const TargetList&) = delete;
    TargetList& operator=(const TargetList&) = delete;
    GtkTargetList* get() const { return list_; }

private:
    GtkTargetList* list_;
};

// The drag icon, or none when the image cannot be decoded (the drag then goes on without it).
GObjectPtr<GdkPixbuf> load_icon(const DragImage& image) {
    if (const auto* path = std::get_if<ImagePath>(&image)) {
        DragOutcome<std::string> canonical = canonical_local_path(path->path);
        if (!canonical) return {};
        return GObjectPtr<GdkPixbuf>::adopt(
            gdk_pixbuf_new_from_file(canonical.value().c_str(), nullptr));
    }
    const auto& bytes = std::get<ImageBytes>(image).bytes;
    if (bytes.empty()) return {};
    auto loader = GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    if (!written || !closed) return {};
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf) return {};
    return GObjectPtr<GdkPixbuf>::retain(pixbuf);
}

CursorPosition pointer_position(GdkDragContext* context) {
    GdkDevice* device = gdk_drag_context_get_device(context);
    if (!device) {
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        device = seat ? gdk_seat_get_pointer(seat) : nullptr;
    }
    gint x = 0, y = 0;
    if (device) gdk_device_get_position(device, nullptr, &x, &y);
    return {x, y};
}

}  // namespace

// The widget GTK's drag is started from, and the drag that runs. An invisible widget keeps the
// drag's source signals away from the web view, which has drag handlers of its own.
struct GtkDragBackend::Source {
    struct Running {
        std::vector<std::string> uris;
        bool never_drops = false;
        DragDone done;
        bool failed = false;  // GTK reported a cancel, no target, or a refused drop
    };

    Source()
        : widget(GObjectPtr<GtkWidget>::adopt(GTK_WIDGET(g_object_ref_sink(gtk_invisible_new())))) {
        g_signal_connect(widget.get(), "drag-data-get", G_CALLBACK(on_data_get), this);
        g_signal_connect(widget.get(), "drag-failed", G_CALLBACK(on_failed), this);
        g_signal_connect(widget.get(), "drag-end", G_CALLBACK(on_end), this);
    }
    ~Source() {
        g_signal_handlers_disconnect_by_data(widget.get(), this);
        gtk_widget_destroy(widget.get());
    }

    // Signal handlers are C callbacks: nothing may be thrown through them.
    static void on_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint,
                            gpointer data) noexcept {
        auto* self = static_cast<Source*>(data);
        if (!self->running) return;
        // On a failure the target receives no data and the drop fails.
        enter_from_c("drag data", [&] {
            std::vector<gchar*> list;
            for (std::string& uri : self->running->uris) list.push_back(uri.data());
            list.push_back(nullptr);
            gtk_selection_data_set_uris(selection, list.data());
        });
    }

    // No slide-back animation: the page hears of the cancel at once.
    static gboolean on_failed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer data) noexcept {
        auto* self = static_cast<Source*>(data);
        if (self->running) self->running->failed = true;
        return TRUE;
    }

    static void on_end(GtkWidget*, GdkDragContext* context, gpointer data) noexcept {
        auto* self = static_cast<Source*>(data);
        if (!self->running) return;
        Running ended = std::move(*self->running);
        self->running.reset();
        // The drop status alone is not enough: after an Escape it still reads as a success.
        const bool dropped =
            !ended.failed && gdk_drag_drop_succeeded(context) && !ended.never_drops;
        // A failing answer of the caller leaves the drag over all the same.
        enter_from_c("drag end", [&] {
            ended.done(DragEnd{dropped ? DragResult::Dropped : DragResult::Cancel,
                               pointer_position(context)});
        });
    }

    GObjectPtr<GtkWidget> widget;
    std::optional<Running> running;
};

GtkDragBackend::GtkDragBackend(std::function<bool(std::string_view label)> has_window)
    : has_window_(std::move(has_window)) {}

GtkDragBackend::~GtkDragBackend() = default;

void GtkDragBackend::start_drag(DragRequest request, DragDone done) {
    if (!has_window_(request.window_label)) {
        done(DragError::unsupported_window_handle());
        return;
    }
    // A data item's content is not carried: it offers the working folder and never drops.
    const bool is_data_item = std::holds_alternative<DataItem>(request.item);
    const std::vector<std::string> given = is_data_item
                                               ? std::vector<std::string>{"./"}
                                               : std::get<std::vector<std::string>>(request.item);
    std::vector<std::string> uris;
    for (const std::string& path : given) {
        DragOutcome<std::string> canonical = canonical_local_path(path);
        if (!canonical) {
            done(canonical.error());
            return;
        }
        uris.push_back(file_uri(canonical.value()));
    }

    if (!source_) source_ = std::make_unique<Source>();
    if (source_->running) {
        done(DragError::failed_to_start_drag());
        return;
    }
    const GdkDragAction action =
        is_data_item || request.mode == DragMode::Copy ? GDK_ACTION_COPY : GDK_ACTION_MOVE;
    source_->running = Source::Running{std::move(uris), is_data_item, std::move(done)};
    TargetList targets;
    // No triggering event: the page asks while the button is held, and GTK then takes the
    // pointer where it is.
    GdkDragContext* context = gtk_drag_begin_with_coordinates(source_->widget.get(), targets.get(),
                                                              action, 1, nullptr, -1, -1);
    if (!context) {
        DragDone failed = std::move(source_->running->done);
        source_->running.reset();
        failed(DragError::failed_to_start_drag());
        return;
    }
    if (GObjectPtr<GdkPixbuf> icon = load_icon(request.image))
        gtk_drag_set_icon_pixbuf(context, icon.get(), 0, 0);
}

}  // namespace wf::drag
