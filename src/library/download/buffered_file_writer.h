#pragma once
// The archive file behind an 8192-byte buffer: small chunks gather in the buffer, a chunk that
// does not fit sends the buffer out first, and a chunk of a whole buffer or more goes straight
// to the file. What the buffer holds at destruction is written out, errors ignored.
//
// The disk writes are started every few megabytes as the file grows, so that the final sync has
// little left, and the file's expected size can be reserved on the disk up front.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/posix_handles.h"
#include "common/result.h"
#include "library/download/disk_reservation.h"

namespace wf {

class BufferedFileWriter {
public:
    static constexpr size_t kBufferSize = 8192;

    // Creates the file, or truncates it when it exists. The system's error text on failure.
    static Result<BufferedFileWriter> create(const std::string& path);

    BufferedFileWriter(BufferedFileWriter&&) noexcept = default;
    BufferedFileWriter& operator=(BufferedFileWriter&&) noexcept = default;
    ~BufferedFileWriter();

    // Reserves `size` bytes on the disk without changing the file's length, within what all
    // transfers together may hold (DiskReservation); the part not written by the end is given
    // back.
    void reserve(uint64_t size);
    Status write(std::string_view chunk);
    Status flush();
    // Forces the file's data to the disk.
    Status sync();

private:
    explicit BufferedFileWriter(FileDescriptor file) : file_(std::move(file)) {}
    Status write_through(std::string_view bytes);
    // Large downloads would otherwise leave the whole file for the final sync.
    void start_writeback();
    static constexpr uint64_t kWritebackStep = 8 * 1024 * 1024;

    FileDescriptor file_;
    uint64_t written_ = 0;
    uint64_t writeback_started_ = 0;
    std::optional<DiskReservation> reservation_;
    std::array<char, kBufferSize> buffer_{};
    size_t buffered_ = 0;
};

}  // namespace wf
