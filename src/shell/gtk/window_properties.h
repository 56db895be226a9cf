#pragma once
// The window plug-in's getters on a GTK window ("inner_size", "is_maximized", "title", ...), as
// the page reads them: sizes and positions in physical pixels (GTK's logical ones times the
// window's scale). Main thread only.

#include <gtk/gtk.h>

#include <string_view>

#include "common/result.h"
#include "json/json.h"

namespace wf {

// The getter's value; "plugin:window|<getter> is not supported on this platform" for a getter
// this shell does not have.
Result<Json> read_window_property(GtkWindow* window, std::string_view getter);

}  // namespace wf
