#pragma once
// The dialog plug-in's file chooser: the desktop's own (a portal where there is one), modal to
// `parent`. Main thread only; `done` is called once, on the main thread, with the chosen paths
// (none when cancelled).

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "common/result.h"
#include "shell/desktop_platform.h"

namespace wf {

void show_file_dialog(GtkWindow* parent, const FileDialogOptions& options,
                      std::function<void(Result<std::vector<std::string>>)> done);

}  // namespace wf
