#include "library/scan/directory_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <memory>

#include "common/os_error.h"
#include "common/posix_handles.h"
#include "library/fs/library_paths.h"
#include "library/scan/scan_workers.h"

namespace wf {
namespace {

bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// One folder's listing and, when read ahead, the pending listings of its subfolders (one slot
// per entry; empty for entries that are no folders by their listed type).
struct FolderListing {
    std::vector<ListedEntry> entries;
    std::vector<std::future<FolderListing>> subfolders;
};

std::future<FolderListing> read_ahead(ScanWorkers& workers, std::string folder,
                                      WalkPosition position);

FolderListing list_folder(const std::string& folder, ScanWorkers* workers,
                          const WalkPosition& position) {
    Result<std::vector<ListedEntry>> listed = list_directory(folder);
    if (!listed) return {};
    FolderListing listing{std::move(listed).value(), {}};
    if (!workers) return listing;
    listing.subfolders.resize(listing.entries.size());
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        if (listing.entries[i].type != DT_DIR) continue;
        WalkPosition below = position;
        below.push_back(static_cast<uint32_t>(i));
        listing.subfolders[i] =
            read_ahead(*workers, join_path(folder, listing.entries[i].name), std::move(below));
    }
    return listing;
}

std::future<FolderListing> read_ahead(ScanWorkers& workers, std::string folder,
                                      WalkPosition position) {
    auto promise = std::make_shared<std::promise<FolderListing>>();
    std::future<FolderListing> listing = promise->get_future();
    WalkPosition place = position;
    workers.run_in_walk_order(std::move(place), [&workers, promise, folder = std::move(folder),
                                                 position = std::move(position)] {
        promise->set_value(list_folder(folder, &workers, position));
    });
    return listing;
}

struct Frame {
    std::string folder;
    WalkPosition position;
    FolderListing listing;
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

Status walk_directory_tree(const std::string& start, const WalkVisitor& visit,
                           ScanWorkers* workers) {
    if (start.find('\0') != std::string::npos) return {};
    struct stat info {};
    if (::lstat(start.c_str(), &info) != 0) return {};
    if (Status visited = visit(start, last_component(start)); !visited) return visited;

    bool enter_start = S_ISDIR(info.st_mode);
    if (S_ISLNK(info.st_mode))
        enter_start = ::stat(start.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (!enter_start) return {};

    std::vector<Frame> stack;
    stack.push_back(Frame{start, {}, list_folder(start, workers, {})});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.listing.entries.size()) {
            stack.pop_back();
            continue;
        }
        const size_t index = frame.next++;
        const ListedEntry& entry = frame.listing.entries[index];
        std::string path = join_path(frame.folder, entry.name);
        const EntryKind kind = kind_of(path, entry.type);
        if (kind == EntryKind::Unreadable) continue;
        if (Status visited = visit(path, entry.name); !visited) return visited;
        if (kind != EntryKind::Folder) continue;

        WalkPosition position = frame.position;
        position.push_back(static_cast<uint32_t>(index));
        FolderListing listing;
        if (index < frame.listing.subfolders.size() && frame.listing.subfolders[index].valid())
            listing = frame.listing.subfolders[index].get();
        else
            listing = list_folder(path, workers, position);
        // `frame` may move when the stack grows: nothing of it is used past this point.
        stack.push_back(Frame{std::move(path), std::move(position), std::move(listing)});
    }
    return {};
}

}  // namespace wf
