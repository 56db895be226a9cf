#include "library/download/buffered_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/os_error.h"

namespace wf {

Result<BufferedFileWriter> BufferedFileWriter::create(const std::string& path) {
    WF_TRY(check_system_path(path));
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.valid()) return make_error(last_os_error_text());
    return BufferedFileWriter(std::move(file));
}

BufferedFileWriter::~BufferedFileWriter() {
    if (!file_.valid()) return;
    (void)flush();
    // A transfer that ended short gives back the room reserved past what it wrote.
    if (reservation_ && written_ < reservation_->size())
        (void)::ftruncate(file_.get(), static_cast<off_t>(written_));
}

void BufferedFileWriter::reserve(uint64_t size) {
    // Reserved in one piece, the file is laid out whole on the disk at once, which writes it
    // out faster.
    reservation_ = DiskReservation::reserve(file_.get(), size);
}

Status BufferedFileWriter::write(std::string_view chunk) {
    if (chunk.size() > kBufferSize - buffered_) {
        WF_TRY(flush());
    }
    if (chunk.size() >= kBufferSize) return write_through(chunk);
    std::memcpy(buffer_.data() + buffered_, chunk.data(), chunk.size());
    buffered_ += chunk.size();
    return {};
}

Status BufferedFileWriter::flush() {
    if (buffered_ == 0) return {};
    // Whatever happens, the buffer is given up once: a failed write is not retried.
    const size_t size = std::exchange(buffered_, 0);
    return write_through(std::string_view(buffer_.data(), size));
}

Status BufferedFileWriter::sync() {
    // The data and the size; the file's times need no journal commit of their own.
    if (::fdatasync(file_.get()) != 0) return make_error(last_os_error_text());
    return {};
}

Status BufferedFileWriter::write_through(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file_.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return make_error(last_os_error_text());
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        written_ += static_cast<uint64_t>(written);
    }
    if (reservation_) reservation_->filled_to(written_);
    start_writeback();
    return {};
}

void BufferedFileWriter::start_writeback() {
    if (written_ - writeback_started_ < kWritebackStep) return;
    // Only a hint that starts the disk writes early, so that the final sync has little left to
    // wait for; its failures show up in that sync.
    (void)::sync_file_range(file_.get(), static_cast<off_t>(writeback_started_),
                            static_cast<off_t>(written_ - writeback_started_),
                            SYNC_FILE_RANGE_WRITE);
    writeback_started_ = written_;
}

}  // namespace wf
