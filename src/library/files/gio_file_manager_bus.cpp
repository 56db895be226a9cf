// FileManager1 over GDBus. The call is sent without waiting for a reply: the file manager may be
// started by bus activation, which can take seconds, and the command must not hold its thread.
#include <gio/gio.h>

#include <memory>

#include "library/files/desktop_folder_revealer.h"

namespace wf {
namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr int kQueryTimeoutMs = 2000;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GVariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};
using BusConnection = std::unique_ptr<GDBusConnection, GObjectUnref>;
using Variant = std::unique_ptr<GVariant, GVariantUnref>;
using ErrorHolder = std::unique_ptr<GError, GErrorFree>;
using GText = std::unique_ptr<gchar, GFree>;

Variant call_bus_daemon(GDBusConnection* bus, const char* method, GVariant* parameters,
                        const char* reply_type) {
    GError* raw_error = nullptr;
    Variant reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        parameters, G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, kQueryTimeoutMs, nullptr,
        &raw_error));
    ErrorHolder error(raw_error);
    return reply;
}

// Running now, or startable by activation.
bool is_file_manager_present(GDBusConnection* bus) {
    if (Variant owned = call_bus_daemon(bus, "NameHasOwner", g_variant_new("(s)", kFileManagerName), "(b)")) {
        gboolean has_owner = FALSE;
        g_variant_get(owned.get(), "(b)", &has_owner);
        if (has_owner) return true;
    }
    Variant names = call_bus_daemon(bus, "ListActivatableNames", nullptr, "(as)");
    if (!names) return false;
    GVariantIter* iter = nullptr;
    g_variant_get(names.get(), "(as)", &iter);
    bool found = false;
    const gchar* name = nullptr;
    while (!found && g_variant_iter_next(iter, "&s", &name)) found = g_strcmp0(name, kFileManagerName) == 0;
    g_variant_iter_free(iter);
    return found;
}

class SessionFileManagerBus final : public FileManagerBus {
public:
    bool show_folder(const std::string& folder) override {
        GError* raw_error = nullptr;
        // No session bus (a bare console) simply means the fallback is used.
        if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
        BusConnection bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
        ErrorHolder error(raw_error);
        if (!bus || !is_file_manager_present(bus.get())) return false;

        GError* uri_error = nullptr;
        GText uri(g_filename_to_uri(folder.c_str(), nullptr, &uri_error));
        ErrorHolder uri_error_holder(uri_error);
        if (!uri) return false;  // a relative path has no URI; the fallback takes it as given

        const gchar* uris[] = {uri.get(), nullptr};
        g_dbus_connection_call(bus.get(), kFileManagerName, "/org/freedesktop/FileManager1",
                               kFileManagerName, "ShowFolders", g_variant_new("(^ass)", uris, ""),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        return g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
    }
};

}  // namespace

std::unique_ptr<FileManagerBus> make_session_file_manager_bus() {
    return std::make_unique<SessionFileManagerBus>();
}

}  // namespace wf
