#include "support/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace wf::test {
namespace {

std::vector<std::string> merged_environment(const std::vector<std::string>& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& override : overrides)
            if (override.substr(0, override.find('=')) == name) replaced = true;
        if (!replaced) result.push_back(text);
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

std::vector<char*> as_argv(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

HostRun run_host(const std::string& host_path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment,
                 const std::vector<std::string>& input_lines) {
    int input[2], output[2], errors[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
        pipe2(errors, O_CLOEXEC) != 0)
        throw std::runtime_error("run_host: no pipes");

    std::vector<std::string> argv_texts{host_path};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env_texts = merged_environment(environment);
    std::vector<char*> argv = as_argv(argv_texts);
    std::vector<char*> envp = as_argv(env_texts);

    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("run_host: fork failed");
    if (child == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        execve(host_path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    close(errors[1]);

    std::string to_send;
    for (const std::string& line : input_lines) to_send += line + "\n";
    signal(SIGPIPE, SIG_IGN);
    size_t sent = 0;
    std::string out_text, err_text;
    bool out_open = true, err_open = true;
    int input_fd = input[1];
    if (to_send.empty()) {
        close(input_fd);
        input_fd = -1;
    }
    while (out_open || err_open) {
        pollfd fds[3] = {{out_open ? output[0] : -1, POLLIN, 0},
                         {err_open ? errors[0] : -1, POLLIN, 0},
                         {input_fd, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                (i == 0 ? out_open : err_open) = false;
                continue;
            }
            (i == 0 ? out_text : err_text).append(buffer, static_cast<size_t>(got));
        }
        if (input_fd >= 0 && fds[2].revents != 0) {
            const ssize_t wrote = write(input_fd, to_send.data() + sent, to_send.size() - sent);
            if (wrote > 0) sent += static_cast<size_t>(wrote);
            if (wrote < 0 || sent == to_send.size()) {
                close(input_fd);
                input_fd = -1;
            }
        }
    }
    if (input_fd >= 0) close(input_fd);
    close(output[0]);
    close(errors[0]);

    int status = 0;
    waitpid(child, &status, 0);
    HostRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output_lines = split_lines(out_text);
    run.error_output = err_text;
    return run;
}

}  // namespace wf::test
