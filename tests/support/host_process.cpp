/*
 * Starts a program with its standard input and output on pipes and its standard error in a file,
 * then talks to it line by line. All output passes through read_raw_line(), whose buffer pending_
 * keeps the bytes after the line it returns, so a line taken by read_line(), answer() or finish()
 * is gone for the others. answer() sets events aside in events_, and finish() sets lines aside in
 * unread_. pid_ becomes -1 once the child is reaped, which keeps the destructor from signalling it
 * again.
 */
#include "support/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wf::test {

HostProcess::HostProcess(std::string program, std::vector<std::string> flags,
                         std::vector<std::pair<std::string, std::string>> environment) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/wrenfold-host-test.XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    home_ = pattern;
    stderr_path_ = home_ / "stderr.txt";
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in_pipe[0], STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        const int err = open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        // If the child kept this write end, it would hold its own standard input open and never
        // see the end of input when finish() closes the parent's end.
        close(in_pipe[1]);
        close(out_pipe[0]);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
        // Applied after the defaults above, so an entry named HOME, for example, replaces the
        // temporary one.
        for (const auto& [key, value] : environment) setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(program.data());
        for (std::string& flag : flags) argv.push_back(flag.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent by fork, and finish() then reports 127.
        _exit(127);
    }
    // The parent drops the child's ends. With out_pipe[1] still open here, reading stdout_fd_
    // would never reach the end after the child exits.
    close(in_pipe[0]);
    close(out_pipe[1]);
    stdin_fd_ = in_pipe[1];
    stdout_fd_ = out_pipe[0];
    // Holds for the whole test process: writing to a child that has exited now fails with an
    // error, which send_line() turns into an exception, instead of ending the tests by signal.
    signal(SIGPIPE, SIG_IGN);
}

HostProcess::~HostProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (stdin_fd_ >= 0) close(stdin_fd_);
    if (stdout_fd_ >= 0) close(stdout_fd_);
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
}

void HostProcess::send_line(const std::string& line) {
    const std::string text = line + "\n";
    if (write(stdin_fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("write to host failed");
}

void HostProcess::call(const Json& id, const std::string& command, const Json& args) {
    send_line(to_compact_text(Json{{"id", id}, {"cmd", command}, {"args", args}}));
}

std::optional<Json> HostProcess::read_line(std::chrono::milliseconds timeout) {
    auto line = read_raw_line(timeout);
    if (!line) return std::nullopt;
    return Json::parse(*line);
}

// The deadline is fixed once, so output trickling in without a line break can't extend the wait.
// Buffered text is looked at before the clock: after a read of "a\nb\nc", this call returns "a",
// the next returns "b" even with a zero timeout, and "c" waits in pending_ for its line break or
// the end of output.
std::optional<std::string> HostProcess::read_raw_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{stdout_fd_, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t n = read(stdout_fd_, buffer, sizeof buffer);
        if (n <= 0) {
            // The end: a last line without a line break still counts.
            if (pending_.empty()) return std::nullopt;
            std::string line;
            // The swap also empties pending_, so the call after this one reports the end with no
            // value.
            line.swap(pending_);
            return line;
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

std::optional<Json> HostProcess::answer(const Json& id, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Complete lines already in pending_ are still examined after the deadline, because
        // read_raw_line() searches the buffer before it checks the time.
        auto line = read_line(std::max(left, std::chrono::milliseconds(1)));
        if (!line) return std::nullopt;
        if (line->contains("event")) {
            events_.push_back(*line);
            continue;
        }
        // An answer with another id is dropped, not kept, so answers have to be awaited in the
        // order they arrive.
        if (line->value("id", Json()) == id) return line;
    }
}

void HostProcess::kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    // The output pipe stays open, and lines already written can still be read.
    pid_ = -1;
}

int HostProcess::finish(std::chrono::milliseconds timeout) {
    if (stdin_fd_ >= 0) {
        close(stdin_fd_);
        stdin_fd_ = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // On timeout the result is -1 and the child keeps running with pid_ still set, so the
    // destructor kills and reaps it.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // A death by signal follows the shell's convention: SIGKILL, number 9, gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Keep draining standard output so the child never blocks on a full pipe.
        if (auto line = read_raw_line(std::chrono::milliseconds(20))) unread_.push_back(*line);
    }
    return -1;
}

std::string HostProcess::standard_error() const {
    std::ifstream in(stderr_path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

HostRun run_host(const std::string& host_path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment,
                 const std::vector<std::string>& input_lines) {
    std::vector<std::pair<std::string, std::string>> variables;
    for (const std::string& entry : environment) {
        // Only the first '=' separates: "A=b=c" sets A to "b=c", and "A" alone sets A to an empty
        // value.
        const size_t equals = entry.find('=');
        variables.emplace_back(entry.substr(0, equals),
                               equals == std::string::npos ? "" : entry.substr(equals + 1));
    }
    HostProcess host(host_path, arguments, variables);
    for (const std::string& line : input_lines) host.send_line(line);
    HostRun run;
    run.exit_code = host.finish(std::chrono::seconds(60));
    run.output_lines = host.take_unread_lines();
    // The child may exit with output still in the pipe or in pending_. These lines are newer than
    // the ones finish() collected, so they are appended after them.
    while (auto line = host.read_raw_line(std::chrono::milliseconds(100)))
        run.output_lines.push_back(*line);
    run.error_output = host.standard_error();
    return run;
}

}  // namespace wf::test
