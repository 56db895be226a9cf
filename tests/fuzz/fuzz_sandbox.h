#pragma once
// What the archive targets extract from and into: the archive as a memory file reachable by path,
// and a scratch folder of its own for the destination.
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/file_io.h"
#include "fuzz_check.h"

namespace wf::fuzz {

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
        std::string pattern =
            (std::filesystem::temp_directory_path() / "wrenfold-fuzz.XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        root_ = pattern;
        std::filesystem::create_directory(destination());
    }
    ~Sandbox() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::filesystem::path destination() const { return root_ / "out"; }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace wf::fuzz
