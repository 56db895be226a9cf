#include "drag/plugin/startup_drag_plugin.h"

#include "drag/plugin/drag_plugin.h"
#ifdef WRENFOLD_GTK_DRAG
#include "drag/gtk/gtk_drag_backend.h"
#endif

namespace wf::drag {
namespace {

// Every drag fails as the window check does: no window here has a native handle.
class WindowlessDragBackend final : public DragBackend {
public:
    void start_drag(DragRequest, DragDone done) override {
        done(DragError::unsupported_window_handle());
    }
};

}  // namespace

std::unique_ptr<Plugin> make_startup_drag_plugin(ShellBackend& shell) {
    std::shared_ptr<DragBackend> backend;
#ifdef WRENFOLD_GTK_DRAG
    if (shell.desktop())
        backend = std::make_shared<GtkDragBackend>(
            [&shell](std::string_view label) { return shell.has_window(label); });
#endif
    if (!backend) backend = std::make_shared<WindowlessDragBackend>();
    return make_drag_plugin(std::move(backend),
                            [&shell](uint64_t channel, const std::string& message) {
                                // The message keeps its members in the order they were written
                                // ("result" first).
                                return shell.send_to_channel(channel, OrderedJson::parse(message));
                            });
}

}  // namespace wf::drag
