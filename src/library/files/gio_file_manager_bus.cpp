// FileManager1 over GDBus. The call is sent without waiting for a reply: the file manager may be
// started by bus activation, which can take seconds, and the command must not hold its thread.
#include <gio/gio.h>

#include <memory>
#include <string>

#include "common/glib/glib_ptr.h"
#include "library/files/desktop_folder_revealer.h"

namespace wf {
namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";
constexpr int kQueryTimeoutMs = 2000;

using BusConnection = GObjectPtr<GDBusConnection>;

GVariantPtr call_bus_daemon(GDBusConnection* bus, const char* method, GVariant* parameters,
                            const char* reply_type) {
    GErrorPtr error;
    return GVariantPtr::adopt(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        parameters, G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, kQueryTimeoutMs, nullptr,
        error.out()));
}

// Running now, or startable by activation.
bool is_file_manager_present(GDBusConnection* bus) {
    if (GVariantPtr owned =
            call_bus_daemon(bus, "NameHasOwner", g_variant_new("(s)", kFileManagerName), "(b)")) {
        gboolean has_owner = FALSE;
        g_variant_get(owned.get(), "(b)", &has_owner);
        if (has_owner) return true;
    }
    GVariantPtr names = call_bus_daemon(bus, "ListActivatableNames", nullptr, "(as)");
    if (!names) return false;
    GVariantIterPtr iter;
    g_variant_get(names.get(), "(as)", iter.put());
    bool found = false;
    const gchar* name = nullptr;
    while (!found && g_variant_iter_next(iter.get(), "&s", &name))
        found = g_strcmp0(name, kFileManagerName) == 0;
    return found;
}

// The session bus's address from the environment, or the per-user bus socket. Never
// autolaunch a bus daemon just to open a folder.
std::string session_bus_address() {
    if (const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    const char* runtime_dir = g_getenv("XDG_RUNTIME_DIR");
    if (!runtime_dir || !*runtime_dir) return {};
    GCharPtr socket(g_build_filename(runtime_dir, "bus", nullptr));
    if (!g_file_test(socket.get(), G_FILE_TEST_EXISTS)) return {};
    GCharPtr escaped(g_dbus_address_escape_value(socket.get()));
    return std::string("unix:path=") + escaped.get();
}

// A private connection: unlike the shared one of g_bus_get, losing it never ends the process.
BusConnection connect_session_bus() {
    const std::string address = session_bus_address();
    if (address.empty()) return {};
    GErrorPtr error;
    return BusConnection::adopt(g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error.out()));
}

class SessionFileManagerBus final : public FileManagerBus {
public:
    bool show_folder(const std::string& folder) override {
        BusConnection bus = connect_session_bus();
        if (!bus || !is_file_manager_present(bus.get())) return false;

        GErrorPtr uri_error;
        GCharPtr uri(g_filename_to_uri(folder.c_str(), nullptr, uri_error.out()));
        if (!uri) return false;  // a relative path has no URI; the fallback takes it as given

        const gchar* uris[] = {uri.get(), nullptr};
        g_dbus_connection_call(bus.get(), kFileManagerName, "/org/freedesktop/FileManager1",
                               kFileManagerName, "ShowFolders", g_variant_new("(^ass)", uris, ""),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        const bool sent = g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
        g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
        return sent;
    }
};

}  // namespace

std::unique_ptr<FileManagerBus> make_session_file_manager_bus() {
    return std::make_unique<SessionFileManagerBus>();
}

}  // namespace wf
