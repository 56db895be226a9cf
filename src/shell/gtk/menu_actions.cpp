/*
 * Builds the menu bar model and routes a chosen entry back to its id. install numbers the entries
 * across the submenus, and that number is both the tail of the action's name and the index into
 * item_ids_. on_activate receives the action from GTK, and activate turns its name back into the
 * index and calls the handler, so names and item_ids_ must change together.
 */
#include "shell/gtk/menu_actions.h"

#include <charconv>
#include <optional>

#include "common/c_entry.h"
#include "shell/accelerator.h"

namespace wf {
namespace {

std::string action_name(size_t number) {
    return "menu-item-" + std::to_string(number);
}

}  // namespace

GObjectPtr<GMenu> MenuActions::install(GtkApplication* application, const MenuBar& menu,
                                       MenuHandler handler) {
    GActionMap* actions = G_ACTION_MAP(application);
    // The old action names are rebuilt from the old count, so this runs before item_ids_ is
    // cleared.
    for (size_t i = 0; i < item_ids_.size(); ++i)
        g_action_map_remove_action(actions, action_name(i).c_str());
    item_ids_.clear();
    handler_ = std::move(handler);

    auto bar = GObjectPtr<GMenu>::adopt(g_menu_new());
    for (const Submenu& submenu : menu) {
        auto entries = GObjectPtr<GMenu>::adopt(g_menu_new());
        // Separators split a submenu into sections.
        auto section = GObjectPtr<GMenu>::adopt(g_menu_new());
        for (const MenuEntry& entry : submenu.entries) {
            if (entry.kind == MenuEntry::Kind::Separator) {
                g_menu_append_section(entries.get(), nullptr, G_MENU_MODEL(section.get()));
                // The closed section lives on through its parent menu's reference; later entries
                // go into a fresh one.
                section = GObjectPtr<GMenu>::adopt(g_menu_new());
                continue;
            }
            // Taken before push_back, so the number equals the id's index. Separators use none:
            // after a first submenu with two items, the next one starts at menu-item-2.
            const std::string action = action_name(item_ids_.size());
            item_ids_.push_back(entry.id);
            auto simple =
                GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(action.c_str(), nullptr));
            g_simple_action_set_enabled(simple.get(), entry.enabled);
            g_signal_connect(simple.get(), "activate", G_CALLBACK(&MenuActions::on_activate), this);
            g_action_map_add_action(actions, G_ACTION(simple.get()));
            const std::string detailed = "app." + action;
            g_menu_append(section.get(), entry.text.c_str(), detailed.c_str());
            if (std::optional<std::string> accel = gtk_accelerator(entry.accelerator)) {
                const gchar* accels[] = {accel->c_str(), nullptr};
                gtk_application_set_accels_for_action(application, detailed.c_str(), accels);
            }
        }
        // Entries after the last separator, or the whole submenu when it has none, are still in
        // `section` here.
        g_menu_append_section(entries.get(), nullptr, G_MENU_MODEL(section.get()));
        g_menu_append_submenu(bar.get(), submenu.text.c_str(), G_MENU_MODEL(entries.get()));
    }
    return bar;
}

void MenuActions::on_activate(GSimpleAction* action, GVariant*, gpointer self) noexcept {
    enter_from_c("menu action", [&] {
        static_cast<const MenuActions*>(self)->activate(g_action_get_name(G_ACTION(action)));
    });
}

void MenuActions::activate(std::string_view action_name) const {
    // Actions are named "menu-item-<number>" by install.
    const std::string_view number = action_name.substr(action_name.rfind('-') + 1);
    size_t index = 0;
    const auto [end, failed] = std::from_chars(number.data(), number.data() + number.size(), index);
    // The digits must reach the end: "menu-item-12" gives 12, while a tail such as "12x" stops
    // early and is ignored.
    if (failed != std::errc() || end != number.data() + number.size()) return;
    if (index < item_ids_.size() && handler_) handler_(item_ids_[index]);
}

}  // namespace wf
