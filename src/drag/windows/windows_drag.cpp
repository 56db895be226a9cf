/*
 * Supplies the Windows calls that run_drag works with. OlePlatform inherits the item list and data
 * object steps from ShellItems and adds OLE start-up, path handling, the drop source, the drag
 * image, the modal loop and the cursor position. start_drag builds one platform on its stack for
 * each drag, and the image is the only state that platform keeps.
 */
#include "drag/windows/windows_drag.h"

#include <ole2.h>
#include <shlobj.h>

#include <iostream>

#include "drag/windows/canonical_path.h"
#include "drag/windows/drag_image.h"
#include "drag/windows/drop_source.h"
#include "drag/windows/guids.h"
#include "drag/windows/ole.h"
#include "drag/windows/shell_items.h"
#include "drag/windows/windows_error.h"

namespace wf::drag::win {
namespace {

// The OLE side of run_drag (drag/drag_flow.h).
class OlePlatform : public ShellItems {
public:
    using DropSource = ComPtr<IDropSource>;

    explicit OlePlatform(DragImage image) : image_(std::move(image)) {}

    std::ostream& err() { return std::cerr; }
    // The `win::` matters: an unqualified init_ole() would find this member and call itself
    // without end.
    DragOutcome<void> init_ole() { return win::init_ole(); }
    DragOutcome<std::u16string> canonicalize(const std::string& path) {
        return canonicalize_path(path);
    }
    DropSource new_drop_source(DropRule rule) {
        return rule == DropRule::Files ? new_file_drop_source() : new_data_drop_source();
    }

    // Every failure here only takes the image away from the drag.
    void attach_drag_image(DataObject& data_object) {
        std::optional<DragImageBitmap> image = create_drag_image(image_);
        if (!image) return;
        ComPtr<IDragSourceHelper> helper;
        const HRESULT created = CoCreateInstance(kClsidDragDropHelper, nullptr, CLSCTX_ALL,
                                                 kIidIDragSourceHelper, helper.put_void());
        if (FAILED(created) || !helper) return;
        SHDRAGIMAGE record = image->record();
        // The helper owns the bitmap once it took it; otherwise it is deleted with `image`.
        if (SUCCEEDED(helper->InitializeFromBitmap(&record, data_object.get())))
            image->bitmap.release();
    }

    // The HRESULT alone tells how the loop ended: a drop and a cancel are two different success
    // codes, so a plain FAILED test can't tell them apart. The effect the target chose is not
    // passed on.
    HResult do_drag_drop(DataObject& data_object, DropSource& source, uint32_t allowed_effect) {
        DWORD effect = 0;
        return DoDragDrop(data_object.get(), source.get(), allowed_effect, &effect);
    }
    std::string message_for(HResult code) { return win::message_for(code); }

    DragOutcome<CursorPosition> cursor_position() {
        POINT point{};
        // GetLastError has to be read at once, before another system call can replace the code.
        if (!GetCursorPos(&point))
            return DragError::windows(hresult_from_win32(GetLastError()), "");
        return CursorPosition{point.x, point.y};
    }
    // Where the cursor was at the last message the thread took: the drop's own message.
    CursorPosition fallback_cursor_position() {
        // Each half is a signed 16-bit coordinate, negative on a monitor left of or above the
        // primary one. An x of -5 arrives as 65531 and the cast to short restores it; without the
        // cast the position would be far off to the right.
        const DWORD position = GetMessagePos();
        return {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    }

private:
    DragImage image_;
};

}  // namespace

DragOutcome<void> start_drag(RawWindowHandle window, DragItem item, DragImage image, OnDrop on_drop,
                             DragMode mode) {
    // run_drag is given only the kind, not the handle, so a null HWND has to be turned into None
    // here.
    if (window.kind == WindowHandleKind::Win32 && !window.hwnd)
        window.kind = WindowHandleKind::None;
    OlePlatform platform(std::move(image));
    return run_drag(platform, window.kind, item, mode, on_drop);
}

}  // namespace wf::drag::win
