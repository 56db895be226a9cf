#include "library/fs/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/os_error.h"
#include "library/fs/posix_handles.h"

namespace wf {

Result<std::string> read_file_bytes(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return make_error(last_os_error_text());
    std::string bytes;
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return make_error(last_os_error_text());
        }
        bytes.append(buffer, static_cast<size_t>(count));
    }
    return bytes;
}

}  // namespace wf
