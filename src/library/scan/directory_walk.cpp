#include "library/scan/directory_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <iterator>
#include <memory>

#include "library/path_text/path_text.h"
#include "library/scan/scan_workers.h"

namespace wf {
namespace {

// One folder's listing and, when read ahead, the pending listings of its subfolders (one slot
// per entry; empty for entries that are no folders by their listed type).
struct FolderListing {
    FolderEntries entries = std::make_shared<const DirectoryListing>();
    std::vector<std::future<FolderListing>> subfolders;
};

struct PendingFolder {
    std::string path;
    WalkPosition position;
    std::shared_ptr<std::promise<FolderListing>> listing;
};

// Folders are listed ahead in groups, one job per group: a job per folder would cost more in
// waking threads than the listing itself.
constexpr size_t kFoldersPerJob = 16;

// Lists `folder`; given `ahead`, also plans the listings of its subfolders there.
FolderListing list_planning_ahead(const std::string& folder, const WalkPosition& position,
                                  std::vector<PendingFolder>* ahead) {
    Result<DirectoryListing> listed = list_directory(folder);
    if (!listed) return {};
    FolderListing listing{std::make_shared<const DirectoryListing>(std::move(listed).value()), {}};
    if (!ahead) return listing;
    const DirectoryListing& entries = *listing.entries;
    listing.subfolders.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries.type(i) != DT_DIR) continue;
        PendingFolder pending{join_path(folder, entries.name(i)), position,
                              std::make_shared<std::promise<FolderListing>>()};
        pending.position.push_back(static_cast<uint32_t>(i));
        listing.subfolders[i] = pending.listing->get_future();
        ahead->push_back(std::move(pending));
    }
    return listing;
}

void queue_listings(ScanWorkers& workers, std::vector<PendingFolder> folders);

void list_group(ScanWorkers& workers, std::vector<PendingFolder>& group) {
    std::vector<PendingFolder> ahead;
    for (PendingFolder& folder : group)
        folder.listing->set_value(list_planning_ahead(folder.path, folder.position, &ahead));
    queue_listings(workers, std::move(ahead));
}

void queue_listings(ScanWorkers& workers, std::vector<PendingFolder> folders) {
    for (size_t first = 0; first < folders.size(); first += kFoldersPerJob) {
        const size_t last = std::min(folders.size(), first + kFoldersPerJob);
        std::vector<PendingFolder> group(std::make_move_iterator(folders.begin() + first),
                                         std::make_move_iterator(folders.begin() + last));
        WalkPosition position = group.front().position;
        workers.run_in_walk_order(std::move(position),
                                  [&workers, group]() mutable { list_group(workers, group); });
    }
}

FolderListing list_folder(const std::string& folder, ScanWorkers* workers,
                          const WalkPosition& position) {
    if (!workers) return list_planning_ahead(folder, position, nullptr);
    std::vector<PendingFolder> ahead;
    FolderListing listing = list_planning_ahead(folder, position, &ahead);
    queue_listings(*workers, std::move(ahead));
    return listing;
}

struct Frame {
    std::string folder;
    WalkPosition position;
    FolderListing listing;
    size_t next = 0;
};

enum class EntryKind { Folder, Other, Unreadable };

EntryKind kind_of(std::string_view folder, std::string_view name, unsigned char type) {
    if (type == DT_DIR) return EntryKind::Folder;
    if (type != DT_UNKNOWN) return EntryKind::Other;
    struct stat info {};
    if (::lstat(join_path(folder, name).c_str(), &info) != 0) return EntryKind::Unreadable;
    return S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

}  // namespace

std::string WalkEntry::path() const {
    return listing ? join_path(folder, name) : std::string(folder);
}

Status walk_directory_tree(const std::string& start, const WalkVisitor& visit,
                           ScanWorkers* workers) {
    return walk_directory_tree(
        start, [&visit](const WalkEntry& entry) { return visit(entry.path(), entry.name); },
        workers);
}

Status walk_directory_tree(const std::string& start, const WalkEntryVisitor& visit,
                           ScanWorkers* workers) {
    if (start.find('\0') != std::string::npos) return {};
    struct stat info {};
    if (::lstat(start.c_str(), &info) != 0) return {};
    const FolderEntries no_listing;
    if (Status visited = visit(WalkEntry{start, last_component(start), no_listing}); !visited)
        return visited;

    bool enter_start = S_ISDIR(info.st_mode);
    if (S_ISLNK(info.st_mode))
        enter_start = ::stat(start.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (!enter_start) return {};

    std::vector<Frame> stack;
    stack.push_back(Frame{start, {}, list_folder(start, workers, {})});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.listing.entries->size()) {
            stack.pop_back();
            continue;
        }
        const size_t index = frame.next++;
        const std::string_view name = frame.listing.entries->name(index);
        const unsigned char type = frame.listing.entries->type(index);
        const EntryKind kind = kind_of(frame.folder, name, type);
        if (kind == EntryKind::Unreadable) continue;
        if (Status visited = visit(WalkEntry{frame.folder, name, frame.listing.entries}); !visited)
            return visited;
        if (kind != EntryKind::Folder) continue;
        std::string path = join_path(frame.folder, name);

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
