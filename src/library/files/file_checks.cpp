/*
 * Stops at the first path that is gone, so later ones stay untested; an empty list counts as
 * success.
 */
#include "library/files/file_checks.h"

#include "library/path_text/path_text.h"

namespace wf {

Status check_file_paths_exist(const std::vector<AssetContent>& contents) {
    for (const AssetContent& content : contents) {
        if (!path_exists(content.file_path))
            return make_error("File does not exist: " + content.file_path);
    }
    return {};
}

}  // namespace wf
