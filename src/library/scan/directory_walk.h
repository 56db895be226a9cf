#pragma once
// A depth-first walk of a folder tree: each entry is reported, and a folder's entries follow it
// right away. The starting path is entered when it is a folder or a link to one; links below it
// are reported but never entered. Whatever cannot be read is passed over silently.
//
// Each folder's listing is read whole and closed before the walk goes deeper, so a listing
// holds a directory handle only while it is read. Given scan workers, the listings of the
// folders ahead are read on their threads, earliest in the walk first, and the walk only takes
// them up: the order of the entries stays that of the walk made on one thread.

#include <functional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "library/scan/directory_listing.h"

namespace wf {

class ScanWorkers;

// `path` is the walk's path of the entry (the start joined with each name); `name` is its last
// component (for the starting path, its last component).
using WalkVisitor = std::function<Status(const std::string& path, std::string_view name)>;

// The same, also given the listing the entry was found in (none for the starting path). The
// entry's path is built only when asked for.
struct WalkEntry {
    std::string_view folder;  // the starting path itself for the starting path
    std::string_view name;
    const FolderEntries& listing;
    std::string path() const;
};
using WalkEntryVisitor = std::function<Status(const WalkEntry& entry)>;

// Stops at the first visitor failure and returns it.
Status walk_directory_tree(const std::string& start, const WalkEntryVisitor& visit,
                           ScanWorkers* workers = nullptr);
Status walk_directory_tree(const std::string& start, const WalkVisitor& visit,
                           ScanWorkers* workers = nullptr);

}  // namespace wf
