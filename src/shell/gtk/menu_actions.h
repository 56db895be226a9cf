#pragma once
// The menu bar as GTK shows it: one application action "menu-item-<number>" per entry (with its
// accelerator), and the menu model the windows show. Main thread only; the object stays where it
// is while its actions exist, as their signal handlers point at it.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "common/glib/glib_ptr.h"
#include "shell/shell_backend.h"

namespace wf {

class MenuActions {
public:
    MenuActions() = default;
    MenuActions(const MenuActions&) = delete;
    MenuActions& operator=(const MenuActions&) = delete;

    // Replaces the actions of the menu installed before; `handler` gets the id of a chosen entry.
    // Returns the bar's model for the windows to show.
    GObjectPtr<GMenu> install(GtkApplication* application, const MenuBar& menu,
                              MenuHandler handler);

private:
    static void on_activate(GSimpleAction* action, GVariant*, gpointer self) noexcept;
    void activate(std::string_view action_name) const;

    MenuHandler handler_;
    std::vector<std::string> item_ids_;  // by action number
};

}  // namespace wf
