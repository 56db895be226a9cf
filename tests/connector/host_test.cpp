// End to end through wrenfold-host: connect to a fake plug-in, its handshake, send_message and
// disconnect, with the exact answers and events on the host's protocol stream.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "connector/fake_plugin.h"
#include "connector/handshake_words.h"
#include "json/json.h"

// Declared outside the namespaces: inside wf the name would stand for a new variable, not the C
// library's.
extern char** environ;

namespace wf {
namespace {

using Clock = std::chrono::steady_clock;

// One file descriptor, closed once.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    // A copy would close the same number twice, by then perhaps another open file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    // Closes the held descriptor before taking the new one. Without an argument it leaves -1, so a
    // later reset or the destructor closes nothing.
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// wrenfold-host with its standard input and output on pipes and its folders in a temp folder.
class HostProcess {
public:
    explicit HostProcess(const std::filesystem::path& home) {
        int input[2];
        int output[2];
        // Close-on-exec keeps the child from inheriting the raw pipe ends; the dup2 copies on its
        // standard input and output do not carry the flag. If the child kept input[1], it would
        // never see the end of its own input.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        to_host_.reset(input[1]);
        from_host_.reset(output[0]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            // Inherited XDG_ variables are left out, so the host is not pointed at the user's
            // folders and no name appears twice beside the ones added below.
            if (variable.rfind("XDG_", 0) != 0) variables.push_back(variable);
        }
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            variables.push_back(std::string(name) + "=" + (home / name).string());
        // These pointers reach into the strings of variables, so that list must be complete by
        // now: growing it later could move them.
        std::vector<char*> envp;
        for (auto& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        char program[] = WRENFOLD_HOST;
        char* argv[] = {program, nullptr};
        const int failed = posix_spawn(&pid_, program, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        // posix_spawn returns the error number itself. It is looked at after the child's pipe ends
        // are closed here; with output[1] still open in this process, reading would never reach
        // the end of output.
        if (failed != 0) throw std::runtime_error("cannot start " + std::string(program));
    }

    // finish() sets pid_ to -1 once it has collected the exit, so the kill cannot hit a process
    // that got the same number later.
    ~HostProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void send(const Json& line) {
        const std::string text = to_compact_text(line) + "\n";
        ASSERT_EQ(::write(to_host_.get(), text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
    }

    // The next protocol line, or none after the time-out or at the end of output.
    std::optional<Json> next_line(std::chrono::milliseconds timeout = test::kTestWait) {
        // One deadline for the whole call, so a line arriving in small pieces cannot stretch the
        // wait. A full line already in the buffer is returned without a look at the clock, as one
        // read may bring several.
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return Json::parse(line);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd entry{from_host_.get(), POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
            char block[4096];
            const ssize_t count = ::read(from_host_.get(), block, sizeof block);
            // Also reached when the host has exited, since poll reports the hang-up too; bytes
            // without a closing newline are not returned.
            if (count <= 0) return std::nullopt;
            buffer_.append(block, static_cast<size_t>(count));
        }
    }

    // Ends the input and waits (bounded) for the exit code.
    std::optional<int> finish(std::chrono::milliseconds timeout = test::kTestWait) {
        to_host_.reset();
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                // A host ended by a signal gives -1. A time-out gives no value and leaves pid_
                // set, so the destructor kills the host.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            // Drain the output so the host never blocks on a full pipe.
            if (!next_line(std::chrono::milliseconds(20))) continue;
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    Fd to_host_;
    Fd from_host_;
    std::string buffer_;
};

TEST(WrenfoldHost, ConnectHandshakeSendAndDisconnect) {
    const auto home = std::filesystem::temp_directory_path() /
                      ("wrenfold-connector-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    test::FakePlugin plugin;
    {
        // The inner block ends the host before its folder is removed.
        HostProcess host(home);
        host.send({{"id", 1}, {"cmd", "connect"}, {"args", {{"port", plugin.port()}}}});
        // This answer can come before accept(), because the system completes a connection on a
        // listening socket by itself.
        EXPECT_EQ(
            host.next_line(),
            Json({{"id", 1}, {"ok", true}, {"value", "Socket client started successfully."}}));
        ASSERT_TRUE(plugin.accept().ok());
        ASSERT_TRUE(plugin.send_text(kHandshakeWord).ok());
        EXPECT_EQ(host.next_line(), Json({{"event", "host-connected"}, {"payload", "{}"}}));

        host.send({{"id", 2},
                   {"cmd", "send_message"},
                   {"args",
                    {{"dcc", "houdini"},
                     {"renderer", "karma"},
                     {"assetType", "hdri"},
                     {"pathToAsset", "/lib/hdris/H7"},
                     {"triplanar", false},
                     {"tags", {"sky"}}}}});
        // Compared as text, so the key order and the change from assetType to asset_type are part
        // of what the plug-in relies on.
        const std::string message =
            R"({"dcc":"houdini","renderer":"karma","asset_type":"hdri","path_to_asset":"/lib/hdris/H7","triplanar":false,"tags":["sky"]})";
        EXPECT_EQ(plugin.next_text().value(), message);
        // The event comes before the answer to the command, and the same holds for disconnect
        // below.
        EXPECT_EQ(host.next_line(), Json({{"event", "message-received"}, {"payload", message}}));
        EXPECT_EQ(host.next_line(),
                  Json({{"id", 2}, {"ok", true}, {"value", "Message sent successfully."}}));

        host.send({{"id", 3}, {"cmd", "disconnect"}, {"args", Json::object()}});
        EXPECT_EQ(host.next_line(), Json({{"event", "connection-closed"}, {"payload", "{}"}}));
        EXPECT_EQ(
            host.next_line(),
            Json({{"id", 3},
                  {"ok", true},
                  {"value", "Socket client stopped successfully and connection is closed."}}));
        EXPECT_TRUE(plugin.wait_for_end_of_stream());
        EXPECT_EQ(host.finish(), std::optional<int>(0));
    }
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace wf
