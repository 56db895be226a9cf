#include "library/archive/extract_zip.h"

#include <fcntl.h>

#include <algorithm>
#include <thread>

#include "common/os_error.h"
#include "library/archive/data_spans.h"
#include "library/archive/entry_path.h"
#include "library/archive/extraction_pool.h"
#include "library/archive/output_tree.h"
#include "library/archive/usable_cores.h"
#include "library/archive/zip_archive.h"

namespace wf {
namespace {

// One thread per usable core, none beyond the entries; a single entry is written on the caller's
// thread.
unsigned worker_count(uint64_t entries) {
    const uint64_t workers = std::min<uint64_t>(usable_cores(), entries);
    return workers <= 1 ? 0 : static_cast<unsigned>(workers);
}

Status extract_folder_entry(OutputTree& tree, const std::vector<std::string>& components) {
    if (components.empty()) {
        // The destination itself ("./" and the like).
        if (Result<int> folder = tree.open_parent_folder({}); !folder)
            return make_error(std::string(kCannotExtractText));
        return {};
    }
    const std::vector<std::string> parent(components.begin(), components.end() - 1);
    Result<int> parent_folder = tree.open_parent_folder(parent);
    if (!parent_folder) return make_error(std::string(kCannotExtractText));
    Result<FileDescriptor> folder = tree.make_folder(*parent_folder, components);
    if (!folder) return folder.error();
    return {};
}

// The target's folders are made and the file opened here, in entry order, so that what exists
// on disk when each entry is checked is what the entries before it left.
Result<OutputTree::OpenedFile> open_file_entry(OutputTree& tree,
                                               const std::vector<std::string>& components) {
    if (components.empty()) return make_error(std::string(kCannotExtractText));
    const std::vector<std::string> parent(components.begin(), components.end() - 1);
    Result<int> parent_folder = tree.open_parent_folder(parent);
    if (!parent_folder) return make_error(std::string(kCannotExtractText));
    Result<OutputTree::OpenedFile> file = tree.open_file(*parent_folder, components);
    if (!file) return make_error(std::string(kCannotExtractText));
    return file;
}

// Checks, makes and opens every entry's target in central-directory order and hands the file
// entries to the pool; the first entry that fails here ends the walk with its error and index.
std::optional<EntryFailure> walk_entries(ZipArchive& archive, OutputTree& tree,
                                         const std::string& destination, ExtractionPool& pool,
                                         std::vector<AssetContent>& contents) {
    DataSpans spans;
    const uint64_t count = archive.entry_count();
    bool pool_failed = false;
    for (uint64_t index = 0; index < count && !pool_failed; ++index) {
        tree.begin_entry(index);
        const Status walked = [&]() -> Status {
            Result<ZipEntry> entry = archive.entry(index);
            if (!entry) return entry.error();
            const std::optional<DataSpan> span = archive.data_span(index, entry->data);
            if (!span || !spans.claim(*span)) return make_error(std::string(kCannotExtractText));
            entry->data.data_offset = span->data_begin;
            const std::optional<std::vector<std::string>> components =
                contained_entry_components(entry->name);
            if (!components) return make_error(std::string(kCannotExtractText));
            if (is_folder_entry_name(entry->name)) return extract_folder_entry(tree, *components);
            Result<OutputTree::OpenedFile> file = open_file_entry(tree, *components);
            if (!file) return file.error();
            std::string target = join_target_path(destination, *components);
            std::string extension = file_extension_of(target);
            contents.push_back(AssetContent{std::move(target), std::move(extension)});
            // A failed earlier entry is the one reported; nothing after it needs starting.
            pool_failed = !pool.submit(index, entry->data, std::move(file).value());
            return {};
        }();
        if (!walked) return EntryFailure{index, walked.error()};
    }
    return std::nullopt;
}

}  // namespace

Result<std::vector<AssetContent>> extract_zip(const std::string& archive_path,
                                              const std::string& destination) {
    Result<FileDescriptor> file = open_archive_file(archive_path);
    if (!file) return file.error();
    // The threads read the same open file through readers of their own.
    FileDescriptor shared(::fcntl(file->get(), F_DUPFD_CLOEXEC, 0));
    if (!shared.valid()) return make_error(last_os_error_text());
    Result<ZipArchive> archive = ZipArchive::from_file(std::move(file).value());
    if (!archive) return archive.error();

    OutputTree tree(destination);
    std::vector<AssetContent> contents;
    ExtractionPool pool(shared.get(), *archive, worker_count(archive->entry_count()));
    const std::optional<EntryFailure> walk_failure =
        walk_entries(*archive, tree, destination, pool, contents);
    // Entries written by the pool come before any entry the walk stopped at.
    std::optional<EntryFailure> failure = pool.finish();
    if (!failure) failure = walk_failure;
    if (failure) {
        // Entry by entry, nothing after the failing entry would have been touched.
        tree.remove_created_after(failure->index);
        return failure->error;
    }
    return contents;
}

}  // namespace wf
