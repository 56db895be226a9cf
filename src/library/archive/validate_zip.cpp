#include "library/archive/validate_zip.h"

#include <sys/stat.h>

#include "library/archive/zip_archive.h"

namespace wf {

Status validate_zip(const std::string& archive_path) {
    struct stat info {};
    if (::stat(archive_path.c_str(), &info) != 0)
        return Error{"File does not exist: " + archive_path};
    Result<UniqueFd> file = open_archive_file(archive_path);
    if (!file) return Error{"Failed to open file: " + file.error_text()};
    Result<ZipArchive> archive = ZipArchive::from_file(std::move(file).value());
    if (!archive) return Error{"Failed to read file as a ZIP archive: " + archive.error_text()};
    if (archive->entry_count() == 0) return Error{"ZIP archive is empty"};
    return {};
}

}  // namespace wf
