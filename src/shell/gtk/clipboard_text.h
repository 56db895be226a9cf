#pragma once
// The clipboard-manager plug-in's text on the desktop's clipboard (CLIPBOARD, not the primary
// selection). Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "common/result.h"

namespace wf {

// `done` is called once, on the main thread, with the text, or nothing when there is none.
void request_clipboard_text(std::function<void(Result<std::optional<std::string>>)> done);
void set_clipboard_text(const std::string& text);

}  // namespace wf
