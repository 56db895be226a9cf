#pragma once
// The drag plug-in's back end on Windows: start_drag on the window the call came from. The drag
// loop is modal, so the answer is given before start_drag returns.

#include <functional>
#include <string_view>

#include "drag/drag_backend.h"
#include "drag/windows/windows_drag.h"

namespace wf::drag::win {

class OleDragBackend final : public DragBackend {
public:
    // `window_for` gives the raw handle of a window by its label.
    explicit OleDragBackend(std::function<RawWindowHandle(std::string_view label)> window_for)
        : window_for_(std::move(window_for)) {}

    void start_drag(DragRequest request, DragDone done) override;

private:
    std::function<RawWindowHandle(std::string_view)> window_for_;
};

}  // namespace wf::drag::win
