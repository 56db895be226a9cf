#include "library/scan/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>

#include "common/os_error.h"
#include "common/posix_handles.h"

namespace wf {
namespace {

bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

void DirectoryListing::add(std::string_view name, unsigned char type) {
    entries_.push_back(
        Entry{static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size()), type});
    names_.append(name);
}

Result<DirectoryListing> list_directory(const std::string& folder) {
    WF_TRY(check_system_path(folder));
    // Read with getdents64 into a buffer of the thread's own: opendir would allocate a large
    // buffer (and stat the folder) for every listing, and a scan makes tens of thousands.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return make_error(last_os_error_text());
    alignas(dirent64) static thread_local char buffer[32768];
    DirectoryListing listing;
    for (;;) {
        const ssize_t size = ::getdents64(dir.get(), buffer, sizeof buffer);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) break;
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (!is_dot_or_dot_dot(entry->d_name)) listing.add(entry->d_name, entry->d_type);
        }
    }
    return listing;
}

}  // namespace wf
