// The FileManager1 call on a private session bus: a dbus-daemon of the test's own, with a stand-in
// file manager that records what it is asked to show.
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "library/files/desktop_folder_revealer.h"

// POSIX leaves this declaration to the program; it is passed on so that the daemon inherits the
// environment, PATH included.
extern char** environ;

namespace wf {
namespace {

// A bus daemon on a socket of its own; ended (by its process id) when the test ends.
class PrivateSessionBus {
public:
    // Starts the daemon and reads its address from a pipe. A failure leaves address_ empty instead
    // of throwing, and SetUp turns that into a test failure.
    PrivateSessionBus() {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, which is where
        // --print-address writes.
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        // With --nofork the daemon stays in the spawned process, so pid_ is the process to signal
        // and wait for.
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address"),
                        nullptr};
        // The pid is unspecified after a failed spawn, so it is set back to 0, the value that the
        // read loop and the destructor take as no daemon.
        if (::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[1]);
        // Reads single bytes up to the newline that ends the address; reading to end of file would
        // block while the daemon keeps its output open. The parent's write end has to be closed by
        // now, or a daemon that exits early would never give end of file.
        char c;
        while (pid_ && ::read(pipe_fds[0], &c, 1) == 1 && c != '\n') address_ += c;
        ::close(pipe_fds[0]);
    }
    // The check matters because kill with process id 0 signals the whole process group of the
    // test. Waiting afterwards reaps the child so that no zombie stays behind.
    ~PrivateSessionBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = 0;
    std::string address_;
};

// The argument types must agree with the "(as&s)" that on_call unpacks, since GDBus rejects calls
// that do not fit the registered signature.
constexpr const char* kInterfaceXml = R"(<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowFolders"><arg type="as" name="uris" direction="in"/>
    <arg type="s" name="startup_id" direction="in"/></method></interface></node>)";

// Owns org.freedesktop.FileManager1 on the bus and records every ShowFolders call; its own
// main loop runs on its own thread.
class StandInFileManager {
public:
    // Returns once the service thread has finished its setup, so a test can call the bus straight
    // away.
    explicit StandInFileManager(const std::string& address) {
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        // Started in the body and not in the initializer list: thread_ is declared before the
        // mutex, the condition and the flag that the thread uses.
        thread_ = std::thread([this, address] {
            // GDBus delivers calls for an object to the context that is the thread's default when
            // the object is registered. Without this push they would go to the global context,
            // which nothing runs here.
            g_main_context_push_thread_default(context_);
            connection_ = g_dbus_connection_new_for_address_sync(
                address.c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
            if (connection_) {
                GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
                static const GDBusInterfaceVTable vtable{
                    &StandInFileManager::on_call, nullptr, nullptr, {}};
                // The object is registered before the name is requested, so a client that can see
                // the name also finds the object.
                g_dbus_connection_register_object(connection_, "/org/freedesktop/FileManager1",
                                                  node->interfaces[0], &vtable, this, nullptr,
                                                  nullptr);
                g_dbus_node_info_unref(node);
                // A synchronous request: the name has been asked for and answered before ready_ is
                // set.
                GVariant* reply = g_dbus_connection_call_sync(
                    connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus", "RequestName",
                    g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), nullptr,
                    G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
                if (reply) g_variant_unref(reply);
            }
            {
                // Set even when the connection failed, because otherwise the constructor would
                // wait forever; the test then fails on its own expectations.
                std::scoped_lock lock(mutex_);
                ready_ = true;
            }
            called_.notify_all();
            g_main_loop_run(loop_);
            if (connection_) g_object_unref(connection_);
            g_main_context_pop_thread_default(context_);
        });
        std::unique_lock lock(mutex_);
        // The predicate covers a notification sent before this wait began.
        called_.wait(lock, [&] { return ready_; });
    }
    ~StandInFileManager() {
        // Quitting makes g_main_loop_run return on the thread. The join must come before the
        // releases below, since the thread uses the loop and its context until it ends.
        g_main_loop_quit(loop_);
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    // The folders of the first call, waiting for it up to a bound.
    std::vector<std::string> wait_for_call() {
        std::unique_lock lock(mutex_);
        // On timeout the list is still empty, so the comparison in the test fails rather than
        // hangs.
        called_.wait_for(lock, std::chrono::seconds(10), [&] { return !uris_.empty(); });
        return uris_;
    }

private:
    // Runs on thread_ through its main loop; the instance arrives as the user data given at
    // registration.
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* method, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer self_pointer) {
        auto* self = static_cast<StandInFileManager*>(self_pointer);
        if (g_strcmp0(method, "ShowFolders") == 0) {
            GVariantIter* iter = nullptr;
            const gchar* startup_id = nullptr;
            // The ampersand borrows the strings from parameters, so each one is copied into a
            // std::string. The iterator is allocated and must be freed.
            g_variant_get(parameters, "(as&s)", &iter, &startup_id);
            std::vector<std::string> uris;
            const gchar* uri = nullptr;
            while (g_variant_iter_next(iter, "&s", &uri)) uris.emplace_back(uri);
            g_variant_iter_free(iter);
            {
                std::scoped_lock lock(self->mutex_);
                self->uris_ = std::move(uris);
            }
            self->called_.notify_all();
        }
        // ShowFolders returns no values, so the reply is empty, but it must be sent or the caller
        // would wait until its timeout. This call also takes over the invocation.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;  // used on thread_ only
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable called_;  // the service is ready, or a call came in
    bool ready_ = false;              // guarded by mutex_
    std::vector<std::string> uris_;   // guarded by mutex_
};

class FileManagerBusTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
        // Copied at once, because the pointer may not outlive the change of the variable below.
        if (const char* previous = g_getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = previous;
        g_setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().c_str(), TRUE);
    }
    // Runs before the members are destroyed, so the variable is put back while the daemon is still
    // up.
    void TearDown() override {
        if (previous_)
            g_setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), TRUE);
        else
            g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    PrivateSessionBus bus_;
    // Empty when the variable was not set, which differs from a variable set to an empty text.
    std::optional<std::string> previous_;
};

TEST_F(FileManagerBusTest, WithoutAFileManagerOnTheBusTheFallbackIsUsed) {
    // Nobody owns the file manager's name on this bus, and false is the answer on which
    // DesktopFolderRevealer goes on to start programs.
    EXPECT_FALSE(make_session_file_manager_bus()->show_folder("/tmp/x"));
}

TEST_F(FileManagerBusTest, TheFileManagerIsAskedToShowTheFolderAsAUri) {
    // Must exist before the call below, which needs an owner of the name to succeed.
    StandInFileManager file_manager(bus_.address());
    EXPECT_TRUE(make_session_file_manager_bus()->show_folder("/lib/My Assets/Öl"));
    // Spaces and non-ASCII bytes are percent-encoded while slashes stay: Ö is the two UTF-8 bytes
    // C3 96, so it becomes %C3%96.
    EXPECT_EQ(file_manager.wait_for_call(),
              std::vector<std::string>{"file:///lib/My%20Assets/%C3%96l"});
}

}  // namespace
}  // namespace wf
