#include "library/archive/extract_zip.h"

#include <unistd.h>

#include <memory>

#include "common/file_io.h"
#include "common/os_error.h"
#include "library/archive/entry_path.h"
#include "library/archive/output_tree.h"
#include "library/archive/zip_archive.h"

namespace wf {
namespace {

// Large enough that big entries go out in few system calls.
constexpr size_t kCopyBufferSize = 256 * 1024;

Status copy_entry(ZipEntryReader& reader, int fd, char* buffer) {
    for (;;) {
        Result<size_t> count = reader.read(buffer, kCopyBufferSize);
        if (!count) return count.error();
        if (*count == 0) return {};
        if (Status written = write_all(fd, std::string_view(buffer, *count)); !written)
            return written;
    }
}

Status extract_folder_entry(OutputTree& tree, const std::vector<std::string>& components) {
    if (components.empty()) {
        // The destination itself ("./" and the like).
        if (Result<int> folder = tree.open_parent_folder({}); !folder)
            return Error{std::string(kCannotExtractText)};
        return {};
    }
    const std::vector<std::string> parent(components.begin(), components.end() - 1);
    Result<int> parent_folder = tree.open_parent_folder(parent);
    if (!parent_folder) return Error{std::string(kCannotExtractText)};
    Result<FileDescriptor> folder = OutputTree::make_folder(*parent_folder, components.back());
    if (!folder) return folder.error();
    return {};
}

Result<AssetContent> extract_file_entry(OutputTree& tree, ZipEntryReader& reader,
                                        const std::string& destination,
                                        const std::vector<std::string>& components, char* buffer) {
    if (components.empty()) return Error{std::string(kCannotExtractText)};
    const std::vector<std::string> parent(components.begin(), components.end() - 1);
    Result<int> parent_folder = tree.open_parent_folder(parent);
    if (!parent_folder) return Error{std::string(kCannotExtractText)};
    Result<OutputTree::OpenedFile> file = OutputTree::open_file(*parent_folder, components.back());
    if (!file) return Error{std::string(kCannotExtractText)};
    // Truncating only what has content: on ext4 a truncated file is flushed when it is closed.
    if (!file->empty && ::ftruncate(file->fd.get(), 0) != 0) return Error{last_os_error_text()};
    if (Status copied = copy_entry(reader, file->fd.get(), buffer); !copied) return copied.error();
    std::string target = join_target_path(destination, components);
    std::string extension = file_extension_of(target);
    return AssetContent{std::move(target), std::move(extension)};
}

}  // namespace

Result<std::vector<AssetContent>> extract_zip(const std::string& archive_path,
                                              const std::string& destination) {
    Result<FileDescriptor> file = open_archive_file(archive_path);
    if (!file) return file.error();
    Result<ZipArchive> archive = ZipArchive::from_file(std::move(file).value());
    if (!archive) return archive.error();

    OutputTree tree(destination);
    const auto buffer = std::make_unique<char[]>(kCopyBufferSize);
    std::vector<AssetContent> contents;
    const uint64_t count = archive->entry_count();
    for (uint64_t index = 0; index < count; ++index) {
        Result<ZipEntry> entry = archive->entry(index);
        if (!entry) return entry.error();
        const std::optional<std::vector<std::string>> components =
            contained_entry_components(entry->name);
        if (!components) return Error{std::string(kCannotExtractText)};
        if (is_folder_entry_name(entry->name)) {
            if (Status made = extract_folder_entry(tree, *components); !made) return made.error();
            continue;
        }
        Result<AssetContent> written =
            extract_file_entry(tree, entry->reader, destination, *components, buffer.get());
        if (!written) return written.error();
        contents.push_back(std::move(written).value());
    }
    return contents;
}

}  // namespace wf
