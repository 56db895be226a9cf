// validate_zip and extract_zip over any archive bytes, held in memory: whatever the archive
// names, nothing is written outside the destination, no link is made, and every listed content
// lies inside it.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/file_io.h"
#include "fuzz_check.h"
#include "library/archive/extract_zip.h"
#include "library/archive/validate_zip.h"

namespace fs = std::filesystem;

namespace {

// The archive as a memory file reachable by path.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : fd_(::memfd_create("archive.zip", 0)) {
        FUZZ_CHECK(fd_ >= 0);
        FUZZ_CHECK(wf::write_all(fd_, bytes).ok());
    }
    ~MemoryFile() { ::close(fd_); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

// A folder holding only the destination, so anything written beside it shows.
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "wrenfold-fuzz.XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        root_ = pattern;
        fs::create_directory(destination());
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    fs::path destination() const { return root_ / "out"; }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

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
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(sandbox.destination())) {
        FUZZ_CHECK(!entry.is_symlink());
        FUZZ_CHECK(entry.is_directory() || entry.is_regular_file());
    }
    if (contents)
        for (const wf::AssetContent& content : *contents)
            FUZZ_CHECK(is_inside(content.file_path, sandbox.destination()));
    return 0;
}
