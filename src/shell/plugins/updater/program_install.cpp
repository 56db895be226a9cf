#include "shell/plugins/updater/program_install.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/os_error.h"
#include "common/posix_handles.h"
#include "shell/plugins/updater/program_header.h"
#include "shell/plugins/updater/size_text.h"

namespace wf::updater {
namespace fs = std::filesystem;
namespace {

struct ArchiveReadFree {
    void operator()(archive* handle) const { archive_read_free(handle); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadFree>;

// Removes the file at `path` unless released: a failed install leaves no partial file behind.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    fs::path path_;
};

std::string archive_text(archive* handle) {
    const char* text = archive_error_string(handle);
    return text ? text : "unknown archive error";
}

Status too_large(uint64_t size_limit) {
    return make_error("the update's program is larger than " + size_text(size_limit));
}

// Copies the data of the current entry into `fd`: no more than `size_limit` bytes, and only
// once its first bytes show a program for this machine.
Status copy_program(archive* handle, int fd, uint64_t size_limit) {
    std::string head;  // the beginning, held back until it is checked
    bool checked = false;
    std::vector<char> buffer(64 * 1024);
    uint64_t copied = 0;
    while (true) {
        const la_ssize_t read = archive_read_data(handle, buffer.data(), buffer.size());
        if (read < 0) return make_error("the update package is damaged: " + archive_text(handle));
        const bool end = read == 0;
        const std::string_view chunk(buffer.data(), static_cast<size_t>(read));
        copied += chunk.size();
        if (copied > size_limit) return too_large(size_limit);
        if (!checked) {
            head.append(chunk);
            if (head.size() < kProgramHeaderBytes && !end) continue;
            if (head.empty()) return make_error("the update's program is empty");
            WF_TRY(check_program_header(head, this_machine()));
            WF_TRY(write_all(fd, head));
            checked = true;
        } else {
            WF_TRY(write_all(fd, chunk));
        }
        if (end) return {};
    }
}

// Writes the package's one executable into `target` (a new file).
Status extract_program(const fs::path& package, const fs::path& target, uint64_t size_limit) {
    ArchiveReader reader(archive_read_new());
    if (!reader) return make_error("out of memory");
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    if (archive_read_open_filename(reader.get(), package.c_str(), 64 * 1024) != ARCHIVE_OK)
        return make_error("the update package cannot be read: " + archive_text(reader.get()));

    FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755));
    if (!out.valid())
        return make_error("could not create " + target.string() + ": " + last_os_error_text());
    int programs = 0;
    archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK)
            return make_error("the update package is damaged: " + archive_text(reader.get()));
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFDIR) continue;
        if (type != AE_IFREG || ++programs > 1)
            return make_error("the update package must hold exactly one program file");
        if ((archive_entry_perm(entry) & 0111) == 0)
            return make_error("the update package's file is not executable");
        // The size the entry declares (a sparse entry's included) is refused before any of it
        // is written; the copy holds to the limit whatever the header says.
        if (archive_entry_size_is_set(entry) &&
            static_cast<uint64_t>(archive_entry_size(entry)) > size_limit)
            return too_large(size_limit);
        WF_TRY(copy_program(reader.get(), out.get(), size_limit));
    }
    if (programs != 1) return make_error("the update package must hold exactly one program file");
    if (::fchmod(out.get(), 0755) != 0 || ::fsync(out.get()) != 0)
        return make_error("could not write " + target.string() + ": " + last_os_error_text());
    return {};
}

}  // namespace

fs::path backup_of(const fs::path& program) {
    return fs::path(program.string() + ".backup");
}

fs::path staged_update_of(const fs::path& program) {
    return fs::path(program.string() + ".update");
}

Status install_program(const fs::path& package, const fs::path& program, uint64_t size_limit) {
    const fs::path staged = staged_update_of(program);
    ::unlink(staged.c_str());
    TemporaryFile staging(staged);
    WF_TRY(extract_program(package, staged, size_limit));

    // The old program stays reachable as the backup; a hard link keeps the running file intact.
    const fs::path backup = backup_of(program);
    ::unlink(backup.c_str());
    if (::link(program.c_str(), backup.c_str()) != 0)
        return make_error("could not keep a backup of the program: " + last_os_error_text());
    if (::rename(staged.c_str(), program.c_str()) != 0) {
        const std::string reason = last_os_error_text();
        ::unlink(backup.c_str());
        return make_error("could not replace the program: " + reason);
    }
    staging.release();
    // The rename is durable only once the folder's entry is on disk.
    FileDescriptor folder(
        ::open(program.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) (void)::fsync(folder.get());
    return {};
}

void remove_install_leftovers(const fs::path& program) {
    ::unlink(backup_of(program).c_str());
    ::unlink(staged_update_of(program).c_str());
}

}  // namespace wf::updater
