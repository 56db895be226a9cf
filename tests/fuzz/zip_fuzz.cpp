// validate_zip and extract_zip over any archive bytes, held in memory: whatever the archive
// names, nothing is written outside the destination, no link is made, every listed content lies
// inside it, and the files written hold no more bytes than the archive's entries declare (however
// the entries share data or lie about their sizes).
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
#include "library/archive/validate_zip.h"

namespace fs = std::filesystem;
using wf::fuzz::MemoryFile;
using wf::fuzz::Sandbox;

namespace {

// The decoded sizes that the central directory declares, summed; the largest value when libzip
// cannot say.
uint64_t declared_total(const uint8_t* data, size_t size) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        return UINT64_MAX;
    }
    uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && total != UINT64_MAX; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE) || stat.size > UINT64_MAX - total)
            total = UINT64_MAX;
        else
            total += stat.size;
    }
    zip_discard(archive);
    return total;
}

bool is_inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_normal().lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryFile archive(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!wf::validate_zip(archive.path())) return 0;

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
    FUZZ_CHECK(written <= declared_total(data, size));
    if (contents)
        for (const wf::AssetContent& content : *contents)
            FUZZ_CHECK(is_inside(content.file_path, sandbox.destination()));
    return 0;
}
