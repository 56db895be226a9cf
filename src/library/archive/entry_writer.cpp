#include "library/archive/entry_writer.h"

#include <unistd.h>

#include <cerrno>

#include "common/file_io.h"
#include "common/os_error.h"

namespace wf {
namespace {

Status copy_entry(ZipEntryReader& reader, int fd, char* buffer) {
    for (;;) {
        Result<size_t> count = reader.read(buffer, kCopyBufferSize);
        if (!count) return count.error();
        if (*count == 0) return {};
        if (Status written = write_all(fd, std::string_view(buffer, *count)); !written)
            return written;
    }
}

}  // namespace

Status write_entry(ZipArchive& archive, const EntryJob& job, EntryBuffers& buffers) {
    const int fd = job.file.fd.get();
    // Truncating only what has content: on ext4 a truncated file is flushed when it is closed.
    if (!job.file.empty && ::ftruncate(fd, 0) != 0) return make_error(last_os_error_text());
    // A road that refuses the entry decides it: reading it again another way could overturn the
    // refusal.
    if (job.whole) {
        Result<std::optional<std::string_view>> bytes =
            decode_whole_entry(archive, job.index, job.data, buffers);
        if (!bytes) {
            if (Status written = write_all(fd, buffers.refused_output()); !written) return written;
            return bytes.error();
        }
        if (*bytes) return write_all(fd, **bytes);
    } else {
        Result<bool> written = buffers.stream().write(archive.file(), job.data, fd);
        if (!written) return written.error();
        if (*written) return {};
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
            return make_error(last_os_error_text());
    }
    Result<ZipEntry> entry = archive.entry(job.index);
    if (!entry) return entry.error();
    char* copy_buffer = buffers.stored(kCopyBufferSize);
    if (!copy_buffer) return make_error(os_error_text(ENOMEM));
    return copy_entry(entry->reader, fd, copy_buffer);
}

}  // namespace wf
