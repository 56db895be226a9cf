/*
 * Runs the modal drag and turns its outcome into one answer through `done`: an error, or how and
 * where the drag ended.
 */
#include "drag/windows/ole_drag_backend.h"

#include <optional>

namespace wf::drag::win {

void OleDragBackend::start_drag(DragRequest request, DragDone done) {
    std::optional<DragEnd> ended;
    DragOutcome<void> outcome = win::start_drag(
        window_for_(request.window_label), std::move(request.item), std::move(request.image),
        [&ended](DragResult result, CursorPosition position) {
            ended = DragEnd{result, position};
        },
        request.mode);
    // A failure wins over any end the callback has stored, so `done` is called once on either
    // path.
    if (!outcome) {
        done(outcome.error());
        return;
    }
    // start_drag reports every drag it succeeds with.
    done(ended ? *ended : DragEnd{});
}

}  // namespace wf::drag::win
