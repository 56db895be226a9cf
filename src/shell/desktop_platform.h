#pragma once
// The desktop services a windowed shell gives the plug-ins: the system browser, file dialogs,
// the clipboard, the window's properties and restarting the process. Called on the main thread;
// callbacks run on the main thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "json/json.h"

namespace wf {

struct FileDialogOptions {
    std::string title;
    bool directory = false;
    bool multiple = false;
    std::optional<std::string> default_path;
};

class DesktopPlatform {
public:
    virtual ~DesktopPlatform() = default;

    virtual Status open_in_browser(const std::string& url) = 0;
    // The chosen paths; an empty list when the user cancelled.
    virtual void choose_paths(const FileDialogOptions& options,
                              std::function<void(Result<std::vector<std::string>>)> done) = 0;
    // The clipboard's text; none when it holds no text.
    virtual void read_clipboard_text(
        std::function<void(Result<std::optional<std::string>>)> done) = 0;
    virtual Status write_clipboard_text(const std::string& text) = 0;
    // A window getter by its command name ("inner_size", "is_maximized", "title", ...).
    virtual Result<Json> window_property(std::string_view label, std::string_view getter) = 0;
    virtual Status set_window_title(std::string_view label, const std::string& title) = 0;
    // Replaces the running process with a fresh start of the program; returns only on failure.
    virtual Status restart() = 0;
    // The version of the web view the page runs in ("2.44.2").
    virtual std::string web_view_version() const = 0;
};

}  // namespace wf
