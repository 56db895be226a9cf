#include "library/archive/output_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (error) return make_error(os_error_text(error));
    destination_folder_.reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!destination_folder_.valid()) return make_error(last_os_error_text());
    return {};
}

Result<int> OutputTree::open_parent_folder(const std::vector<std::string>& parent_components) {
    WF_TRY(open_destination());
    if (parent_components.empty()) return destination_folder_.get();
    if (cached_folder_.valid() && cached_components_ == parent_components)
        return cached_folder_.get();

    cached_folder_.reset();
    FileDescriptor current;
    std::vector<std::string> path;
    for (const std::string& name : parent_components) {
        path.push_back(name);
        Result<FileDescriptor> next =
            make_folder(current.valid() ? current.get() : destination_folder_.get(), path);
        if (!next) return next.error();
        current = std::move(next).value();
    }
    cached_components_ = parent_components;
    cached_folder_ = std::move(current);
    return cached_folder_.get();
}

Result<FileDescriptor> OutputTree::make_folder(int parent,
                                               const std::vector<std::string>& components) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const char* name = components.back().c_str();
    FileDescriptor folder(::openat(parent, name, kFlags));
    if (!folder.valid() && errno == ENOENT) {
        if (::mkdirat(parent, name, 0777) == 0)
            note_created(components, true);
        else if (errno != EEXIST)
            return make_error(last_os_error_text());
        folder.reset(::openat(parent, name, kFlags));
    }
    if (!folder.valid()) return make_error(last_os_error_text());
    return folder;
}

Result<OutputTree::OpenedFile> OutputTree::open_file(int parent,
                                                     const std::vector<std::string>& components) {
    constexpr int kFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const char* name = components.back().c_str();
    // Created here, or found: only a file this entry created may be removed again.
    FileDescriptor file(::openat(parent, name, kFlags | O_CREAT | O_EXCL, 0666));
    const bool created = file.valid();
    if (created) note_created(components, false);
    if (!created && errno == EEXIST) file.reset(::openat(parent, name, kFlags));
    if (!file.valid()) return make_error(last_os_error_text());
    if (created) return OpenedFile{std::move(file), true, true};
    // A fifo or device planted at the target is not a file to extract into.
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return make_error(last_os_error_text());
    if (!S_ISREG(info.st_mode)) return make_error(os_error_text(EINVAL));
    return OpenedFile{std::move(file), info.st_size == 0, false};
}

void OutputTree::note_created(const std::vector<std::string>& components, bool folder) {
    created_.push_back(Created{entry_, components, folder});
}

void OutputTree::remove_created_after(uint64_t index) {
    cached_folder_.reset();
    cached_components_.clear();
    while (!created_.empty() && created_.back().entry > index) {
        const Created& made = created_.back();
        // Reached again without following links, as it was made.
        FileDescriptor parent;
        bool reached = destination_folder_.valid();
        for (size_t i = 0; reached && i + 1 < made.components.size(); ++i) {
            parent.reset(::openat(parent.valid() ? parent.get() : destination_folder_.get(),
                                  made.components[i].c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            reached = parent.valid();
        }
        if (reached)
            ::unlinkat(parent.valid() ? parent.get() : destination_folder_.get(),
                       made.components.back().c_str(), made.folder ? AT_REMOVEDIR : 0);
        created_.pop_back();
    }
}

}  // namespace wf
