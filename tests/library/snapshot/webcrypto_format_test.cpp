// The page decrypts the snapshot itself with the web view's AES-GCM: an independent
// implementation (Node's WebCrypto) must open what the native side writes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "library/crypto/hex.h"
#include "library/snapshot/snapshot_storage.h"
#include "snapshot_test_support.h"
#include "support/temp_folder.h"

extern char** environ;

namespace wf {
namespace {

// An exit code of -1 stands for a process that did not start or did not exit by itself.
struct ProcessOutput {
    int exit_code = -1;
    std::string out;
};

ProcessOutput run_node(const std::vector<std::string>& arguments) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's writing end, and the reading end, which only the
    // parent needs, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    // The pointers borrow from the strings in arguments, which must stay alive until the spawn.
    // The casts only satisfy the char* signature.
    std::vector<char*> argv{const_cast<char*>("node")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    ProcessOutput output;
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        return output;
    }
    char buffer[4096];
    // The read returns 0 only when no writing end is open, which is why the parent closed its own
    // first. Draining the pipe before waitpid matters too: the longest plaintext comes back as
    // 200,000 hex digits, and node would block on a full pipe while the parent waited for it.
    for (ssize_t count; (count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        output.out.append(buffer, static_cast<size_t>(count));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    output.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

TEST(WebCryptoFormatTest, NodeWebCryptoOpensAWrittenSnapshotFile) {
    test::TempFolder temp;
    std::vector<uint8_t> key_bytes(32);
    // Gives 32 different bytes, 3, 10, 17 and so on up to 220, so a key that was reordered or cut
    // short on its way would not open the file.
    for (size_t i = 0; i < key_bytes.size(); ++i) key_bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::string key_hex = to_lower_hex(key_bytes);
    const SecretBytes key(key_bytes);

    // Covers text with characters of several bytes, the empty plaintext, and one far larger than a
    // single read.
    for (const std::string& plaintext : {std::string(R"([{"assetCode":"A1","name":"Öl ✓"}])"),
                                         std::string(), std::string(100000, 'z')}) {
        const auto path = temp.path() / "assets.json.enc";
        const SealedSnapshot sealed =
            encrypt_data({reinterpret_cast<const uint8_t*>(plaintext.data()), plaintext.size()},
                         key)
                .value();
        ASSERT_TRUE(write_snapshot_file(path, sealed.base64).ok());

        const ProcessOutput output = run_node({WF_WEBCRYPTO_SCRIPT, path.string(), key_hex});
        ASSERT_EQ(output.exit_code, 0) << "node could not open the snapshot";
        // Hex keeps the comparison exact for any bytes. The empty plaintext gives empty output, so
        // there it is the exit code above that tells success from failure.
        EXPECT_EQ(output.out, to_lower_hex({reinterpret_cast<const uint8_t*>(plaintext.data()),
                                            plaintext.size()}));
    }
}

}  // namespace
}  // namespace wf
