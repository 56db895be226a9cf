/*
 * Spawns a program with this process's environment and reports a failed start at once; the child's
 * exit status is collected and dropped.
 */
#include "library/files/posix_process_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "common/os_error.h"

extern char** environ;

namespace wf {

Status PosixProcessLauncher::start_detached(const std::string& program,
                                            const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // Marks the end of the list for posix_spawnp; this and the program name are the two extra
    // slots reserved above.
    argv.push_back(nullptr);

    pid_t pid = 0;
    // glibc reports a failed exec (such as a missing program) as the spawn's own error.
    const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) return make_error(os_error_text(error));
    // An exited child stays a zombie until it is waited for; a signal can interrupt the wait,
    // hence the retry on EINTR.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

}  // namespace wf
