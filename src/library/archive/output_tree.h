#pragma once
// Creates folders and files below an extraction destination without ever following a link
// inside it: every component is opened relative to its parent folder with O_NOFOLLOW, so a link
// planted in the destination (to a folder or a file outside) cannot carry a write outside. The
// destination itself is the caller's choice and is followed like any path.

#include <sys/types.h>

#include <string>
#include <vector>

#include "common/posix_handles.h"
#include "common/result.h"

namespace wf {

class OutputTree {
public:
    explicit OutputTree(std::string destination) : destination_(std::move(destination)) {}

    // Creates the folders of `parent_components` (with the destination) as needed and gives the
    // last one's descriptor, owned by the tree and valid until the next call. The caller reports
    // a failure as an unusable target.
    Result<int> open_parent_folder(const std::vector<std::string>& parent_components);

    // Creates (when missing) and opens a folder inside `parent`; the system's error text.
    static Result<FileDescriptor> make_folder(int parent, const std::string& name);
    // Opens a regular file for writing inside `parent`, created when missing, never truncated.
    struct OpenedFile {
        FileDescriptor fd;
        bool empty = true;  // nothing to truncate
        // Which file it is, whatever name (or case of a name) led to it.
        dev_t device = 0;
        ino_t inode = 0;
    };
    static Result<OpenedFile> open_file(int parent, const std::string& name);

private:
    Status open_destination();

    std::string destination_;
    FileDescriptor destination_folder_;
    // Entries come folder by folder: the last parent is kept open for the next entry.
    std::vector<std::string> cached_components_;
    FileDescriptor cached_folder_;
};

}  // namespace wf
