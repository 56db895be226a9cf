#pragma once
// The ZIP archive reader: libzip for the central directory, local headers and stored entries,
// plus paths of raw entry bytes -> decoder -> CRC-32 against the central directory for deflate
// (zlib, whose verdict on a stream cut short libzip's inflate does not give), bzip2 (libbz2's
// stream, which must reach its end, where libzip's reader takes stored bytes that run out for the
// end) and Zstandard (method 93, which this libzip lacks).
// Encrypted entries and any other method are refused: no password is ever given.

#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/posix_handles.h"
#include "common/result.h"

namespace wf {

// The reader's text for one of libzip's error codes (ZIP_ER_CRC, ZIP_ER_COMPRESSED_DATA, ...): a
// fast road that refuses an entry gives the text the streaming reader gives for the same fault.
std::string reader_error_text(int zip_error_code);

// Zstandard's method number, which this libzip has no name for.
inline constexpr uint16_t kMethodZstandard = 93;

// Opens the archive file for reading; fails with the system's error text.
Result<FileDescriptor> open_archive_file(const std::string& path);

// Reads an entry's decompressed bytes; the CRC-32 is checked when the end is reached, and a
// mismatch or corrupt data is a read error with the reader's text.
class ZipEntryReader {
public:
    ZipEntryReader(ZipEntryReader&&) noexcept;
    ZipEntryReader& operator=(ZipEntryReader&&) noexcept;
    ~ZipEntryReader();

    // Fills up to `capacity` bytes; 0 means the entry has ended (and checked out).
    Result<size_t> read(char* buffer, size_t capacity);

private:
    friend class ZipArchive;
    struct State;
    explicit ZipEntryReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// What the central directory says of an entry's data; the sizes are claims until the data is read.
struct ZipEntryData {
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t size = 0;
    uint64_t compressed_size = 0;
    // Where the stored bytes begin in the file, past the local header; 0 until found (data_span).
    uint64_t data_offset = 0;
};

// [begin, end) in the archive file.
struct DataSpan {
    uint64_t begin = 0;
    uint64_t end = 0;
    uint64_t data_begin = 0;  // past the local header
};

struct ZipEntry {
    // UTF-8: CP437 names converted, as the ZIP standard says, and the ill-formed sequences of
    // names flagged UTF-8 that libzip reads replaced with U+FFFD.
    std::string name;
    ZipEntryData data;
    ZipEntryReader reader;
};

class ZipArchive {
public:
    // Reads the end of central directory and the central directory; no entry data. Takes the
    // file over. Fails with the reader's text, also for an archive whose end records name more
    // than one directory: every entry's name, sizes and data offset come from one of them.
    static Result<ZipArchive> from_file(FileDescriptor file);

    ZipArchive(ZipArchive&&) noexcept = default;
    ZipArchive& operator=(ZipArchive&&) noexcept = default;

    uint64_t entry_count() const;
    // The archive's open file, for reading entry data straight from it.
    int file() const { return file_; }
    // Reads the entry's local header and opens its data; fails for damaged headers, encrypted
    // entries and unsupported methods.
    Result<ZipEntry> entry(uint64_t index);
    // Reads an entry's stored (compressed) bytes whole into `buffer`, which holds at least
    // `data.compressed_size` bytes (straight from the file once `data.data_offset` is known);
    // false when the entry cannot be read so. Nothing is checked:
    // the caller decodes and checks them, and falls back to entry() for the reader's own errors.
    bool read_stored_bytes(uint64_t index, const ZipEntryData& data, char* buffer);
    // The bytes of the file the entry takes, its local header and stored data; none when its
    // local header cannot be found.
    std::optional<DataSpan> data_span(uint64_t index, const ZipEntryData& data) const;

private:
    struct Discard {
        void operator()(zip_t* archive) const { zip_discard(archive); }
    };
    ZipArchive(zip_t* archive, int file, std::vector<std::optional<uint64_t>> local_header_offsets)
        : archive_(archive), file_(file), local_header_offsets_(std::move(local_header_offsets)) {}
    std::unique_ptr<zip_t, Discard> archive_;
    int file_;  // owned by archive_'s source
    // By entry index, as the central directory gives them.
    std::vector<std::optional<uint64_t>> local_header_offsets_;
};

}  // namespace wf
