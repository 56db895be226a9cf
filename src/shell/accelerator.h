#pragma once
// Menu accelerators as the menu data writes them ("CmdOrCtrl+Shift+Q") in GTK's form
// ("<Primary><Shift>q").

#include <optional>
#include <string>
#include <string_view>

namespace wf {

// None for an empty text or one GTK cannot express.
std::optional<std::string> gtk_accelerator(std::string_view accelerator);

}  // namespace wf
