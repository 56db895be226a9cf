#pragma once
// Creates folders and files below an extraction destination without ever following a link
// inside it: every component is opened relative to its parent folder with O_NOFOLLOW, so a link
// planted in the destination (to a folder or a file outside) cannot carry a write outside. The
// destination itself is the caller's choice and is followed like any path.

#include <string>
#include <vector>

#include "common/result.h"
#include "library/archive/unique_fd.h"

namespace wf {

class OutputTree {
public:
    explicit OutputTree(std::string destination) : destination_(std::move(destination)) {}

    // Creates the folders of `parent_components` (with the destination) as needed. Fails with no
    // text of its own: the caller reports such a target as unusable.
    Result<UniqueFd> open_parent_folder(const std::vector<std::string>& parent_components);

    // Creates (when missing) and opens a folder inside `parent`; the system's error text.
    static Result<UniqueFd> make_folder(const UniqueFd& parent, const std::string& name);
    // Opens a file for writing inside `parent`, created when missing, never truncated here.
    static Result<UniqueFd> open_file(const UniqueFd& parent, const std::string& name);

private:
    Result<UniqueFd> open_destination();

    std::string destination_;
};

}  // namespace wf
