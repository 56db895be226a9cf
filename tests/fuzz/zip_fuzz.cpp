// validate_zip and extract_zip over any archive bytes, held in memory: whatever the archive
// names, nothing is written outside the destination, no link is made, every listed content lies
// inside it, and the files written hold no more bytes than the archive's entries declare (however
// the entries share data or lie about their sizes). And the directory read apart from libzip puts
// every entry where libzip's does: the stored bytes libzip reads for an entry are the bytes at the
// offset read apart. And what passes the check is what plain libzip opens: nothing is mended on the
// way, so no two entries libzip refuses can become one file.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/file_io.h"
#include "fuzz_check.h"
#include "fuzz_sandbox.h"
#include "library/archive/extract_zip.h"
#include "library/archive/read_at.h"
#include "library/archive/validate_zip.h"
#include "library/archive/zip_archive.h"

namespace fs = std::filesystem;
using wf::fuzz::MemoryFile;
using wf::fuzz::Sandbox;

namespace {

// Whether libzip, given the bytes as they are, opens the archive with `entries` entries.
bool plain_libzip_lists(const uint8_t* data, size_t size, uint64_t entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        return false;
    }
    const bool same = zip_get_num_entries(archive, 0) == static_cast<zip_int64_t>(entries);
    zip_discard(archive);
    return same;
}

// The decoded sizes that the central directory declares, summed, as the extraction's own reader
// lists them.
uint64_t declared_total(const std::string& path) {
    wf::Result<wf::FileDescriptor> file = wf::open_archive_file(path);
    if (!file) return UINT64_MAX;
    wf::Result<wf::ZipArchive> archive = wf::ZipArchive::from_file(std::move(file).value());
    if (!archive) return UINT64_MAX;
    uint64_t total = 0;
    for (uint64_t index = 0; index < archive->entry_count(); ++index) {
        // An entry that does not open is never written.
        const wf::Result<wf::ZipEntry> entry = archive->entry(index);
        if (!entry) continue;
        if (entry->data.size > UINT64_MAX - total) return UINT64_MAX;
        total += entry->data.size;
    }
    return total;
}

// Compared up to this many stored bytes an entry, to keep each input quick.
constexpr uint64_t kMaxComparedBytes = uint64_t{1} << 20;

void check_entries_lie_where_libzip_reads_them(const uint8_t* data, size_t size,
                                               const std::string& path) {
    wf::Result<wf::FileDescriptor> file = wf::open_archive_file(path);
    FUZZ_CHECK(file.ok());
    wf::Result<wf::ZipArchive> archive = wf::ZipArchive::from_file(std::move(file).value());
    FUZZ_CHECK(archive.ok());  // as validate_zip found
    FUZZ_CHECK(plain_libzip_lists(data, size, archive->entry_count()));
    for (uint64_t index = 0; index < archive->entry_count(); ++index) {
        const wf::Result<wf::ZipEntry> entry = archive->entry(index);
        if (!entry || entry->data.compressed_size > kMaxComparedBytes) continue;
        const uint64_t length = entry->data.compressed_size;
        // Without a data offset the stored bytes come through libzip's own reader.
        std::string through_libzip(length, '\0');
        if (!archive->read_stored_bytes(index, entry->data, through_libzip.data())) continue;
        // libzip reads past a local header whose signature is damaged; the extraction refuses it.
        const std::optional<wf::DataSpan> span = archive->data_span(index, entry->data);
        if (!span) continue;
        std::string read_apart(length, '\0');
        FUZZ_CHECK(wf::read_at(archive->file(), read_apart.data(), length, span->data_begin));
        FUZZ_CHECK(read_apart == through_libzip);
    }
}

bool is_inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_normal().lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryFile archive(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!wf::validate_zip(archive.path())) return 0;
    check_entries_lie_where_libzip_reads_them(data, size, archive.path());

    const Sandbox sandbox;
    const wf::Result<std::vector<wf::AssetContent>> contents =
        wf::extract_zip(archive.path(), sandbox.destination().string());

    for (const fs::directory_entry& entry : fs::directory_iterator(sandbox.root()))
        FUZZ_CHECK(entry.path() == sandbox.destination());
    uint64_t written = 0;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(sandbox.destination())) {
        FUZZ_CHECK(!entry.is_symlink());
        FUZZ_CHECK(entry.is_directory() || entry.is_regular_file());
        if (entry.is_regular_file()) written += entry.file_size();
    }
    FUZZ_CHECK(written <= declared_total(archive.path()));
    if (contents)
        for (const wf::AssetContent& content : *contents)
            FUZZ_CHECK(is_inside(content.file_path, sandbox.destination()));
    return 0;
}
