#pragma once
// An entry's stored bytes, read from the archive file into a buffer the thread keeps, a piece at a
// time. Readers take bytes from the front; read_more() moves what is left to the front and reads
// more behind it. The byte before the unread ones stays readable across reads: a deflate block
// header may begin in the last bits of a byte already taken.

#include <cstddef>
#include <cstdint>

#include "library/archive/zip_archive.h"

namespace wf {

class ArchiveInput {
public:
    // Bytes read at most at once: few system calls, yet the buffer stays in the L2 cache.
    static constexpr size_t kCapacity = 256 * 1024;
    // `buffer` holds kBufferBytes.
    static constexpr size_t kBufferBytes = kCapacity + 1;

    ArchiveInput(int file, const ZipEntryData& data, unsigned char* buffer);
    // The `size` bytes at `offset` of `file`.
    ArchiveInput(int file, uint64_t offset, uint64_t size, unsigned char* buffer);

    const unsigned char* begin() const { return begin_; }
    size_t available() const { return static_cast<size_t>(end_ - begin_); }
    void skip(size_t count) { begin_ += count; }
    void consume_to(const unsigned char* position) { begin_ = buffer_ + (position - buffer_); }
    // Every stored byte of the entry has been read into the buffer.
    bool read_whole() const { return left_ == 0; }
    int file() const { return file_; }
    // Where begin() is in the file.
    uint64_t file_offset() const { return offset_ - available(); }

    // Reads more of the entry behind the unread bytes; false when none is left, on a read error
    // and on a file shorter than claimed. Pointers into the buffer are stale afterwards.
    bool read_more();

private:
    int file_;
    uint64_t offset_;
    uint64_t left_;
    unsigned char* buffer_;
    unsigned char* begin_;
    unsigned char* end_;
};

}  // namespace wf
