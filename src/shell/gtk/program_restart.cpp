#include "shell/gtk/program_restart.h"

#include <linux/close_range.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace wf {

std::string running_program_file() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

Status restart_program(const std::string& program_path, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    // The new image must not inherit the window system and web process connections.
    syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    // The program file as it is now: an installed update replaced it since this process started,
    // and /proc/self/exe would start the replaced image again.
    execv(program_path.empty() ? "/proc/self/exe" : program_path.c_str(), argv.data());
    return make_error("Failed to restart: " + std::string(std::strerror(errno)));
}

}  // namespace wf
