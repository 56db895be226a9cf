#include "library/scan/directory_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/os_error.h"
#include "common/posix_handles.h"
#include "library/fs/library_paths.h"

namespace wf {
namespace {

bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

struct Frame {
    std::string folder;
    std::vector<ListedEntry> entries;
    size_t next = 0;
};

enum class EntryKind { Folder, Other, Unreadable };

EntryKind kind_of(const std::string& path, unsigned char type) {
    if (type == DT_DIR) return EntryKind::Folder;
    if (type != DT_UNKNOWN) return EntryKind::Other;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return EntryKind::Unreadable;
    return S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

}  // namespace

Result<std::vector<ListedEntry>> list_directory(const std::string& folder) {
    if (Status usable = check_system_path(folder); !usable) return usable.error();
    DirHandle dir(folder);
    if (!dir.get()) return make_error(last_os_error_text());
    std::vector<ListedEntry> entries;
    // A read error part-way ends the listing with what was read; those entries still count.
    while (const dirent* entry = ::readdir(dir.get())) {
        if (is_dot_or_dot_dot(entry->d_name)) continue;
        entries.push_back(ListedEntry{entry->d_name, entry->d_type});
    }
    return entries;
}

Status walk_directory_tree(const std::string& start, const WalkVisitor& visit) {
    if (start.find('\0') != std::string::npos) return {};
    struct stat info {};
    if (::lstat(start.c_str(), &info) != 0) return {};
    if (Status visited = visit(start, last_component(start)); !visited) return visited;

    bool enter_start = S_ISDIR(info.st_mode);
    if (S_ISLNK(info.st_mode))
        enter_start = ::stat(start.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (!enter_start) return {};

    std::vector<Frame> stack;
    if (auto listed = list_directory(start); listed.ok())
        stack.push_back(Frame{start, std::move(listed).value()});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.entries.size()) {
            stack.pop_back();
            continue;
        }
        const ListedEntry& entry = frame.entries[frame.next++];
        std::string path = join_path(frame.folder, entry.name);
        const EntryKind kind = kind_of(path, entry.type);
        if (kind == EntryKind::Unreadable) continue;
        if (Status visited = visit(path, entry.name); !visited) return visited;
        if (kind != EntryKind::Folder) continue;
        // `frame` may move when the stack grows: nothing of it is used past this point.
        if (auto listed = list_directory(path); listed.ok())
            stack.push_back(Frame{std::move(path), std::move(listed).value()});
    }
    return {};
}

}  // namespace wf
