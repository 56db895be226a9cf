/*
 * Runs the checks in order, each building on the one before, and returns the first failure with a
 * message naming the step.
 */
#include "library/archive/validate_zip.h"

#include "library/archive/zip_archive.h"
#include "library/path_text/path_text.h"

namespace wf {

Status validate_zip(const std::string& archive_path) {
    if (!path_exists(archive_path)) return make_error("File does not exist: " + archive_path);
    Result<FileDescriptor> file = open_archive_file(archive_path);
    if (!file) return make_error("Failed to open file: " + file.error_text());
    Result<ZipArchive> archive = ZipArchive::from_file(std::move(file).value());
    if (!archive)
        return make_error("Failed to read file as a ZIP archive: " + archive.error_text());
    // entry_count() also gives 0 when libzip reports a negative count, so that is refused here
    // too.
    if (archive->entry_count() == 0) return make_error("ZIP archive is empty");
    return {};
}

}  // namespace wf
