#pragma once
// The drag operation's order of steps and its failure rules, written against a seam of platform
// operations (the Windows back end implements it with OLE; the tests with fakes).
//
// A Platform provides, besides the Shell operations of file_data_object.h:
//   DragOutcome<void> init_ole()                          // once per process; later calls repeat
//   it DragOutcome<std::u16string> canonicalize(const std::string& path) DropSource
//   new_drop_source(DropRule rule) void attach_drag_image(DataObject&)                   //
//   failures only take the image away HResult do_drag_drop(DataObject&, DropSource&, uint32_t
//   allowed_effect) std::string message_for(HResult)                      // the system's text for
//   a failure DragOutcome<CursorPosition> cursor_position() CursorPosition
//   fallback_cursor_position()
// and `std::ostream& err()` for the diagnostic lines.

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "drag/drag_error.h"
#include "drag/drag_types.h"
#include "drag/file_data_object.h"
#include "drag/utf16.h"

namespace wf::drag {

enum class DropRule { Files, DataItem };

using OnDrop = std::function<void(DragResult, CursorPosition)>;

// The window the drag starts from, as far as the drag cares: whether it has a Win32 handle.
enum class WindowHandleKind { Win32, Other, None };

template <typename Platform>
DragOutcome<void> run_drag(Platform& platform, WindowHandleKind window, const DragItem& item,
                           DragMode mode, const OnDrop& on_drop) {
    if (window != WindowHandleKind::Win32) return DragError::unsupported_window_handle();
    WF_TRY(platform.init_ole());

    // A data item's content is not carried: such a drag offers the working folder and never drops.
    const bool is_data_item = std::holds_alternative<DataItem>(item);
    const std::vector<std::string> given =
        is_data_item ? std::vector<std::string>{"./"} : std::get<std::vector<std::string>>(item);
    std::vector<std::string> canonical;
    canonical.reserve(given.size());
    for (const std::string& path : given) {
        std::u16string resolved = WF_TRY(platform.canonicalize(path));
        canonical.push_back(utf16_to_utf8_lossy(resolved));
    }

    auto data_object = get_file_data_object(platform, canonical, platform.err());
    if (!data_object) {
        platform.err() << "start_drag: Failed to get IDataObject for paths: "
                       << quoted_path_list(canonical) << "\n";
        return DragError::failed_to_start_drag();
    }
    auto drop_source =
        platform.new_drop_source(is_data_item ? DropRule::DataItem : DropRule::Files);
    platform.attach_drag_image(*data_object);

    const uint32_t effect = is_data_item ? kDropEffectCopy : allowed_effect(mode);
    const HResult outcome = platform.do_drag_drop(*data_object, drop_source, effect);
    // A drag loop that could not run is a failure of the drag, not a user's cancel.
    if (outcome < 0) return DragError::windows(outcome, platform.message_for(outcome));

    const DragResult result = drag_result_from(outcome);
    DragOutcome<CursorPosition> cursor = platform.cursor_position();
    if (!cursor) {
        // The files were dropped: reporting a failure would tell the user nothing happened.
        if (result != DragResult::Dropped) return cursor.error();
        on_drop(result, platform.fallback_cursor_position());
        return {};
    }
    on_drop(result, cursor.value());
    return {};
}

}  // namespace wf::drag
