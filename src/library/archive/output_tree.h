#pragma once
// Creates folders and files below an extraction destination without ever following a link
// inside it: every component is opened relative to its parent folder with O_NOFOLLOW, so a link
// planted in the destination (to a folder or a file outside) cannot carry a write outside. The
// destination itself is the caller's choice and is followed like any path.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/posix_handles.h"
#include "common/result.h"

namespace wf {

class OutputTree {
public:
    explicit OutputTree(std::string destination) : destination_(std::move(destination)) {}

    // What is created from now on is created for this entry (see remove_created_after).
    void begin_entry(uint64_t index) { entry_ = index; }

    // Creates the folders of `parent_components` (with the destination) as needed and gives the
    // last one's descriptor, owned by the tree and valid until the next call. The caller reports
    // a failure as an unusable target.
    Result<int> open_parent_folder(const std::vector<std::string>& parent_components);

    // Creates (when missing) and opens the folder `components` (below the destination) inside
    // `parent`, the folder of all but its last component; the system's error text.
    Result<FileDescriptor> make_folder(int parent, const std::vector<std::string>& components);
    // Opens a regular file for writing inside `parent` (as make_folder), created when missing,
    // never truncated.
    struct OpenedFile {
        FileDescriptor fd;
        bool empty = true;    // nothing to truncate
        bool created = true;  // by this entry: no earlier entry's bytes, nor anyone else's, in it
    };
    Result<OpenedFile> open_file(int parent, const std::vector<std::string>& components);

    // Removes the files and folders created for the entries after `index`, newest first, so
    // that a failed extraction leaves what an entry-by-entry one would have. A folder that holds
    // anything else stays.
    void remove_created_after(uint64_t index);

private:
    Status open_destination();
    void note_created(const std::vector<std::string>& components, bool folder);

    struct Created {
        uint64_t entry = 0;
        std::vector<std::string> components;
        bool folder = false;
    };

    std::string destination_;
    FileDescriptor destination_folder_;
    // Entries come folder by folder: the last parent is kept open for the next entry.
    std::vector<std::string> cached_components_;
    FileDescriptor cached_folder_;
    uint64_t entry_ = 0;
    std::vector<Created> created_;  // in the order made, so by entry
};

}  // namespace wf
