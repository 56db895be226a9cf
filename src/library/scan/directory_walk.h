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
#include <vector>

#include "common/result.h"

namespace wf {

class ScanWorkers;

// `path` is the walk's path of the entry (the start joined with each name); `name` is its last
// component (for the starting path, its last component).
using WalkVisitor = std::function<Status(const std::string& path, std::string_view name)>;

// Stops at the first visitor failure and returns it.
Status walk_directory_tree(const std::string& start, const WalkVisitor& visit,
                           ScanWorkers* workers = nullptr);

struct ListedEntry {
    std::string name;
    unsigned char type;  // dirent d_type
};

// The entries of one folder, "." and ".." left out, in the system's order; fails with the
// system's text when the folder cannot be opened.
Result<std::vector<ListedEntry>> list_directory(const std::string& folder);

}  // namespace wf
