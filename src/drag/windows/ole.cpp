#include "drag/windows/ole.h"

#include <ole2.h>

#include <mutex>
#include <optional>

#include "drag/windows/windows_error.h"

namespace wf::drag::win {

DragOutcome<void> init_ole() {
    static std::once_flag once;
    static std::optional<DragError> failure;  // written once, under `once`
    std::call_once(once, [] {
        const HRESULT result = OleInitialize(nullptr);
        // S_FALSE (already initialised on this thread) counts as success.
        if (FAILED(result)) failure = windows_error(result);
    });
    if (failure) return *failure;
    return {};
}

}  // namespace wf::drag::win
