/*
 * Reads whole files and replaces them through a temporary file, using POSIX calls directly.
 * replace_file resolves a link, writes and syncs the temporary file, closes it, and renames it
 * over the destination; that order is what keeps a half-written file from appearing under the real
 * name. Two small owners close the descriptor and remove the temporary file on each early return.
 */
#include "prefs/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/os_error.h"

namespace wf {
namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool is_open() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Closing reports the last write-back failure on some file systems, so it is checked.
    Status close() {
        const int fd = fd_;
        // Cleared before closing, so that the destructor does not close the number again, even
        // after a failure; another thread may have been given it by then.
        fd_ = -1;
        if (::close(fd) != 0) return make_error(last_os_error_text());
        return {};
    }

  private:
    int fd_;
};

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return make_error(last_os_error_text());
        }
        // write may take fewer bytes than asked: if 4096 of 10000 are taken, the loop goes on with
        // the remaining 5904.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

// Removes the temporary file unless the rename has taken it.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void keep() { path_.clear(); }

  private:
    std::filesystem::path path_;
};

// Renaming over a link would replace the link itself, so the real target is used. The temporary
// file then also lands in the target's folder, as a rename cannot cross file systems.
std::filesystem::path resolve_link(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target;  // a dangling link is replaced by the file
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.is_open()) return make_error(last_os_error_text());
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return make_error(last_os_error_text());
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
    }
    return content;
}

Status replace_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path destination = resolve_link(path);
    // For "a.json" and process 42 the name is ".a.json.42.tmp". It is the same for all threads of
    // a process, so two replacements of one path must not overlap.
    TemporaryFile temporary(
        destination.parent_path() /
        ("." + destination.filename().string() + "." + std::to_string(::getpid()) + ".tmp"));
    // A leftover of an interrupted save (or anything else under that name) is not written into.
    ::unlink(temporary.path().c_str());
    // O_EXCL makes the open fail if the name has reappeared since the unlink, rather than write
    // through a file or link put there.
    FileDescriptor file(
        ::open(temporary.path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.is_open()) return make_error(last_os_error_text());
    if (Status written = write_all(file.get(), bytes); !written) return written;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (::fsync(file.get()) != 0) return make_error(last_os_error_text());
    if (Status closed = file.close(); !closed) return closed;
    if (::rename(temporary.path().c_str(), destination.c_str()) != 0)
        return make_error(last_os_error_text());
    temporary.keep();
    // Makes the rename itself durable; a folder that cannot be synced changes nothing above.
    FileDescriptor folder(
        ::open(destination.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.is_open()) (void)::fsync(folder.get());
    return {};
}

}  // namespace wf
