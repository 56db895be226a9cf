#include "library/archive/output_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "common/os_error.h"

namespace wf {

Status OutputTree::open_destination() {
    if (destination_folder_.valid()) return {};
    const std::string path = destination_.empty() ? std::string(".") : destination_;
    WF_TRY(check_system_path(path));
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return Error{os_error_text(error)};
    destination_folder_.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!destination_folder_.valid()) return Error{last_os_error_text()};
    return {};
}

Result<int> OutputTree::open_parent_folder(const std::vector<std::string>& parent_components) {
    WF_TRY(open_destination());
    if (parent_components.empty()) return destination_folder_.get();
    if (cached_folder_.valid() && cached_components_ == parent_components)
        return cached_folder_.get();

    cached_folder_.reset();
    FileDescriptor current;
    for (const std::string& name : parent_components) {
        Result<FileDescriptor> next =
            make_folder(current.valid() ? current.get() : destination_folder_.get(), name);
        if (!next) return next.error();
        current = std::move(next).value();
    }
    cached_components_ = parent_components;
    cached_folder_ = std::move(current);
    return cached_folder_.get();
}

Result<FileDescriptor> OutputTree::make_folder(int parent, const std::string& name) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor folder(::openat(parent, name.c_str(), kFlags));
    if (!folder.valid() && errno == ENOENT) {
        if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)
            return Error{last_os_error_text()};
        folder.reset(::openat(parent, name.c_str(), kFlags));
    }
    if (!folder.valid()) return Error{last_os_error_text()};
    return folder;
}

Result<OutputTree::OpenedFile> OutputTree::open_file(int parent, const std::string& name) {
    FileDescriptor file(::openat(parent, name.c_str(),
                                 O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.valid()) return Error{last_os_error_text()};
    // A fifo or device planted at the target is not a file to extract into.
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return Error{last_os_error_text()};
    if (!S_ISREG(info.st_mode)) return Error{os_error_text(EINVAL)};
    return OpenedFile{std::move(file), info.st_size == 0, info.st_dev, info.st_ino};
}

}  // namespace wf
