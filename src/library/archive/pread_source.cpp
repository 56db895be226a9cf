/*
 * Implements a libzip source as one state object and one callback that dispatches on libzip's
 * command. Reads go through read_at, which serves small ones from a cached window of the file and
 * passes large ones that miss it straight to the caller's buffer; a seek just moves the stored
 * offset. A failed read or seek leaves its cause in the state's error object, which libzip
 * collects with a separate command. The factory owns the state until libzip accepts it; from then
 * on the free command destroys it.
 */
#include "library/archive/pread_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "common/os_error.h"

namespace wf {
namespace {

// libzip reads the central directory and each local header in pieces of a few dozen bytes; a
// small window of the file serves those without a system call each.
constexpr size_t kWindowSize = 64 * 1024;

// The window holds the file's bytes from window_start up to window_start + window_length. `offset`
// is libzip's position and moves independently of it, so seeking back into the window needs no new
// read. `size` is fixed at creation and bounds every read.
struct PreadSource {
    FileDescriptor file;
    zip_uint64_t size = 0;
    zip_uint64_t offset = 0;
    zip_error_t error;
    std::unique_ptr<char[]> window = std::make_unique<char[]>(kWindowSize);
    zip_uint64_t window_start = 0;
    size_t window_length = 0;
};

// Reads at `offset` from the file; 0 at its end.
ssize_t pread_at(PreadSource& source, char* data, size_t length, zip_uint64_t offset) {
    for (;;) {
        const ssize_t count = ::pread(source.file.get(), data, length, static_cast<off_t>(offset));
        // EINTR means a signal came before any byte was read, so the same read is repeated. Other
        // errors return with errno intact for the caller to record.
        if (count >= 0 || errno != EINTR) return count;
    }
}

// May give fewer bytes than asked for: a request that starts inside the window gets no more than
// the window still holds. With a window of 65536 bytes from 0 and the offset at 65000, a request
// for 1000 gives 536, and the next call refills from 65536.
zip_int64_t read_at(PreadSource& source, void* data, zip_uint64_t length) {
    // The inner min keeps the subtraction from wrapping if the offset lies past the end. With size
    // 100 and offset 90, a request for 64 is cut to 10.
    length = std::min(length, source.size - std::min(source.offset, source.size));
    if (length == 0) return 0;
    auto* out = static_cast<char*>(data);
    const zip_uint64_t window_end = source.window_start + source.window_length;
    // A new state has an empty window at 0, so its first read always lands here.
    if (source.offset < source.window_start || source.offset >= window_end) {
        if (length >= kWindowSize) {
            // Entry data in bulk goes straight to the caller.
            const ssize_t count = pread_at(source, out, length, source.offset);
            if (count < 0) {
                zip_error_set(&source.error, ZIP_ER_READ, errno);
                return -1;
            }
            source.offset += static_cast<zip_uint64_t>(count);
            return count;
        }
        // Asks for a full window however little is wanted, so that the small reads that follow
        // find their bytes in memory. Near the end of the file it comes back shorter, hence the
        // length kept from the actual count.
        const ssize_t count = pread_at(source, source.window.get(), kWindowSize, source.offset);
        if (count < 0) {
            zip_error_set(&source.error, ZIP_ER_READ, errno);
            return -1;
        }
        source.window_start = source.offset;
        source.window_length = static_cast<size_t>(count);
        if (count == 0) return 0;
    }
    // The offset is inside the window here, either from the start or because the refill began at
    // it, so at least one byte is copied.
    const size_t skip = static_cast<size_t>(source.offset - source.window_start);
    const size_t count = std::min<size_t>(length, source.window_length - skip);
    std::memcpy(out, source.window.get() + skip, count);
    source.offset += count;
    return static_cast<zip_int64_t>(count);
}

// libzip's callbacks are C: nothing here throws.
zip_int64_t pread_source_callback(void* state, void* data, zip_uint64_t length,
                                  zip_source_cmd_t command) noexcept {
    auto* source = static_cast<PreadSource*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            // The window is kept: its bytes are tied to file positions, not to the reading
            // position.
            source->offset = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read_at(*source, data, length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = source->size;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_FREE:
            // zip_error_t is a C struct without a destructor, so it is released by hand before the
            // delete, which also closes the file.
            zip_error_fini(&source->error);
            delete source;
            return 0;
        case ZIP_SOURCE_SEEK: {
            // Works out the new position from the request in `data` and sets the error itself when
            // that falls outside the file.
            const zip_int64_t offset = zip_source_seek_compute_offset(source->offset, source->size,
                                                                      data, length, &source->error);
            if (offset < 0) return -1;
            source->offset = static_cast<zip_uint64_t>(offset);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(source->offset);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

Result<zip_source_t*> make_pread_source(FileDescriptor file) {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return make_error(last_os_error_text());
    auto source = std::make_unique<PreadSource>();
    source->file = std::move(file);
    source->size = static_cast<zip_uint64_t>(info.st_size);
    zip_error_init(&source->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* created = zip_source_function_create(pread_source_callback, source.get(), &error);
    if (created == nullptr) {
        // The text belongs to the error object, so it is copied before zip_error_fini.
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_error_fini(&source->error);
        return make_error(std::move(text));
    }
    zip_error_fini(&error);
    source.release();  // freed by ZIP_SOURCE_FREE
    return created;
}

}  // namespace wf
