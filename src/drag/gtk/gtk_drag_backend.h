#pragma once
// The drag on Linux: a GTK drag of the files as text/uri-list (canonical paths), offering copy or
// move, with the image as drag icon. GTK's drag is not modal: the answer comes from the main
// loop once the drag has ended, "Dropped" when a target accepted the drop and "Cancel" otherwise.

#include <functional>
#include <memory>
#include <string_view>

#include "drag/drag_backend.h"

namespace wf::drag {

class GtkDragBackend final : public DragBackend {
public:
    // `has_window` tells whether the window a drag starts from exists.
    explicit GtkDragBackend(std::function<bool(std::string_view label)> has_window);
    ~GtkDragBackend() override;
    GtkDragBackend(const GtkDragBackend&) = delete;
    GtkDragBackend& operator=(const GtkDragBackend&) = delete;

    // Main thread only. One drag at a time: a second one while the first runs fails.
    void start_drag(DragRequest request, DragDone done) override;

private:
    struct Source;
    std::function<bool(std::string_view)> has_window_;
    std::unique_ptr<Source> source_;
};

}  // namespace wf::drag
