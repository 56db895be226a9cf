#include "library/archive/output_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "common/os_error.h"

namespace wf {

Result<UniqueFd> OutputTree::open_destination() {
    const std::string path = destination_.empty() ? std::string(".") : destination_;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return Error{os_error_text(error)};
    UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return Error{last_os_error_text()};
    return folder;
}

Result<UniqueFd> OutputTree::open_parent_folder(const std::vector<std::string>& parent_components) {
    Result<UniqueFd> folder = open_destination();
    if (!folder) return folder;
    UniqueFd current = std::move(folder).value();
    for (const std::string& name : parent_components) {
        Result<UniqueFd> next = make_folder(current, name);
        if (!next) return next;
        current = std::move(next).value();
    }
    return current;
}

Result<UniqueFd> OutputTree::make_folder(const UniqueFd& parent, const std::string& name) {
    if (::mkdirat(parent.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
        return Error{last_os_error_text()};
    UniqueFd folder(
        ::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) return Error{last_os_error_text()};
    return folder;
}

Result<UniqueFd> OutputTree::open_file(const UniqueFd& parent, const std::string& name) {
    UniqueFd file(::openat(parent.get(), name.c_str(),
                           O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!file.valid()) return Error{last_os_error_text()};
    // A fifo or device planted at the target is not a file to extract into.
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return Error{last_os_error_text()};
    if (!S_ISREG(info.st_mode)) return Error{os_error_text(EINVAL)};
    return file;
}

}  // namespace wf
