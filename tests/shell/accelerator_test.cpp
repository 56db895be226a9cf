/*
 * Checks how written menu shortcuts turn into GTK accelerator strings, and that an empty text, a
 * missing key or an unknown name gives no result.
 */
#include <gtest/gtest.h>

#include "shell/accelerator.h"

namespace wf {
namespace {

TEST(GtkAccelerator, MenuAcceleratorsInGtkForm) {
    // Letters become lower case, while named keys such as F4 and Delete keep their spelling.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"CmdOrCtrl+P", "<Primary>p"},
        {"CmdOrCtrl+Shift+Q", "<Primary><Shift>q"},
        {"Alt+F4", "<Alt>F4"},
        {"Ctrl+Delete", "<Primary>Delete"},
        {"Super+1", "<Super>1"},
        {"Q", "q"},
        {"", std::nullopt},
        {"CmdOrCtrl+", std::nullopt},
        {"Hyper+Q", std::nullopt},
        {"CmdOrCtrl+PageSideways", std::nullopt},
    };
    for (const auto& [written, gtk] : cases) EXPECT_EQ(gtk_accelerator(written), gtk) << written;
}

}  // namespace
}  // namespace wf
