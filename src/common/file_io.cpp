#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "common/os_error.h"
#include "common/posix_handles.h"

namespace wf {
namespace {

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

std::filesystem::path resolve_link(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target;  // a dangling link is replaced by the file
}

}  // namespace

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return make_error(last_os_error_text());
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

namespace {

// Reads to the end, or until more than `max_bytes` have come, straight into the result. Room for
// `expected_size` (0: unknown) and one byte more lets a file of that size end in two reads: its
// bytes, then the read that finds the end.
Result<std::string> read_to_end(int fd, size_t expected_size, size_t max_bytes) {
    constexpr size_t kMinimumRoom = 65536;
    std::string bytes;
    bytes.resize(expected_size > 0 ? std::min(expected_size, max_bytes) + 1 : kMinimumRoom);
    size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return make_error(last_os_error_text());
        }
        used += static_cast<size_t>(count);
        if (used > max_bytes) return make_error(os_error_text(EFBIG));
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return make_error(last_os_error_text());
    struct stat info {};
    const size_t expected_size =
        ::fstat(file.get(), &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    return read_to_end(file.get(), expected_size, std::numeric_limits<size_t>::max());
}

Result<std::string> read_small_regular_file(const std::filesystem::path& path, size_t max_bytes) {
    WF_TRY(check_system_path(path.native()));
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) return make_error(last_os_error_text());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return make_error(last_os_error_text());
    if (S_ISDIR(info.st_mode)) return make_error(os_error_text(EISDIR));
    if (!S_ISREG(info.st_mode)) return make_error("not a regular file");
    if (static_cast<uint64_t>(info.st_size) > max_bytes) return make_error(os_error_text(EFBIG));
    return read_to_end(file.get(), static_cast<size_t>(info.st_size), max_bytes);
}

Status write_then_rename(const std::filesystem::path& temporary,
                         const std::filesystem::path& destination, std::string_view bytes) {
    TemporaryFile owned(temporary);
    // A leftover of an interrupted write (or anything else under that name) is not written into.
    ::unlink(temporary.c_str());
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid()) return make_error(last_os_error_text());
    WF_TRY(write_all(file.get(), bytes));
    if (::fsync(file.get()) != 0) return make_error(last_os_error_text());
    // Closing reports the last write-back failure on some file systems, so it is checked.
    if (file.close() != 0) return make_error(last_os_error_text());
    if (::rename(temporary.c_str(), destination.c_str()) != 0)
        return make_error(last_os_error_text());
    owned.keep();
    // Makes the rename itself durable; a folder that cannot be synced changes nothing above.
    FileDescriptor folder(
        ::open(destination.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) (void)::fsync(folder.get());
    return {};
}

Status replace_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path destination = resolve_link(path);
    return write_then_rename(
        destination.parent_path() /
            ("." + destination.filename().string() + "." + std::to_string(::getpid()) + ".tmp"),
        destination, bytes);
}

}  // namespace wf
