#include "library/archive/central_directory.h"

#include <zip.h>

#include <algorithm>
#include <string_view>

#include "library/archive/read_at.h"
#include "library/archive/zip_archive.h"

namespace wf {
namespace {

constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr std::string_view kZip64EndSignature = "PK\x06\x06";
constexpr std::string_view kZip64LocatorSignature = "PK\x06\x07";
constexpr std::string_view kCentralSignature = "PK\x01\x02";
constexpr std::string_view kLocalSignature = "PK\x03\x04";
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kMaxCommentSize = 0xFFFF;
// libzip finds an end record followed by up to 65536 bytes; this reaches further, with room for
// the zip64 locator before the farthest record it could take.
constexpr uint64_t kEndSearchLength = kMaxCommentSize + kEndRecordSize + 2 * kZip64LocatorSize;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kZip64Marker32 = 0xFFFFFFFF;
constexpr uint16_t kZip64Marker16 = 0xFFFF;
// Far beyond any asset archive's directory. It bounds what all the end records found are allowed
// to make us read, so that a comment full of end records costs no more than one directory.
constexpr uint64_t kMaxDirectorySize = uint64_t{64} << 20;

std::optional<std::string> read_exactly(int fd, uint64_t offset, uint64_t length) {
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!read_at(fd, bytes.data(), length, offset)) return std::nullopt;
    return bytes;
}

uint64_t little_endian(std::string_view bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Where an end record says the directory is.
struct DirectoryClaim {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t entries = 0;
    bool operator==(const DirectoryClaim&) const = default;
};

// A 32-bit end record field against its 64-bit form: saturated, or the same value.
bool agrees(std::string_view end_record, size_t at, size_t width, uint64_t zip64_value) {
    const uint64_t value = little_endian(end_record, at, width);
    const uint64_t saturated = width == 2 ? kZip64Marker16 : kZip64Marker32;
    return value == saturated || value == zip64_value;
}

struct EndRecordReading {
    std::optional<DirectoryClaim> claim;  // none: this record names no directory
    bool names_two_directories = false;
};

// Like libzip, a zip64 locator right before the end record makes the zip64 record the one that
// counts, whatever the 32-bit fields say; those must then agree with it, or the archive names two
// directories.
EndRecordReading read_zip64_end_record(int fd, std::string_view end_record,
                                       std::string_view locator) {
    auto record = read_exactly(fd, little_endian(locator, 8, 8), kZip64EndSize);
    if (!record || !record->starts_with(kZip64EndSignature)) return {};
    const DirectoryClaim claim{little_endian(*record, 48, 8), little_endian(*record, 40, 8),
                               little_endian(*record, 32, 8)};
    const bool same = agrees(end_record, 4, 2, little_endian(*record, 16, 4)) &&
                      agrees(end_record, 6, 2, little_endian(*record, 20, 4)) &&
                      agrees(end_record, 8, 2, little_endian(*record, 24, 8)) &&
                      agrees(end_record, 10, 2, claim.entries) &&
                      agrees(end_record, 12, 4, claim.size) &&
                      agrees(end_record, 16, 4, claim.offset);
    return {claim, !same};
}

// The end record at `at` in the file; `before` holds the bytes of the file before it (as far as
// they were read). The directory must end before the record, as libzip requires.
EndRecordReading read_end_record(int fd, std::string_view end_record, std::string_view before,
                                 uint64_t at) {
    EndRecordReading reading;
    if (before.size() >= kZip64LocatorSize &&
        before.substr(before.size() - kZip64LocatorSize).starts_with(kZip64LocatorSignature))
        reading =
            read_zip64_end_record(fd, end_record, before.substr(before.size() - kZip64LocatorSize));
    else
        reading.claim =
            DirectoryClaim{little_endian(end_record, 16, 4), little_endian(end_record, 12, 4),
                           little_endian(end_record, 10, 2)};
    const std::optional<DirectoryClaim>& claim = reading.claim;
    if (claim && (claim->offset > at || claim->size > at - claim->offset)) reading.claim.reset();
    return reading;
}

// The local header's offset, from the zip64 extra field when the 32-bit field is saturated.
std::optional<uint64_t> local_header_offset(std::string_view header, std::string_view extra) {
    const uint64_t offset = little_endian(header, 42, 4);
    if (offset != kZip64Marker32) return offset;
    // The zip64 field holds only the values saturated in the header, in this order.
    size_t skip = 0;
    if (little_endian(header, 24, 4) == kZip64Marker32) skip += 8;  // uncompressed size
    if (little_endian(header, 20, 4) == kZip64Marker32) skip += 8;  // compressed size
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint64_t id = little_endian(extra, at, 2);
        const size_t length = static_cast<size_t>(little_endian(extra, at + 2, 2));
        if (at + 4 + length > extra.size()) break;
        if (id == kZip64ExtraId && skip + 8 <= length)
            return little_endian(extra, at + 4 + skip, 8);
        at += 4 + length;
    }
    return std::nullopt;
}

// The claimed directory's records; none unless exactly the claimed number of records fills it
// exactly, which libzip requires too.
std::optional<std::vector<CentralRecord>> read_records(int fd, const DirectoryClaim& claim) {
    if (claim.entries > claim.size / kCentralHeaderSize) return std::nullopt;
    const std::optional<std::string> bytes = read_exactly(fd, claim.offset, claim.size);
    if (!bytes) return std::nullopt;
    const std::string_view central = *bytes;
    std::vector<CentralRecord> records;
    size_t at = 0;
    while (records.size() < claim.entries) {
        if (central.size() - at < kCentralHeaderSize) return std::nullopt;
        const std::string_view header = central.substr(at, kCentralHeaderSize);
        if (!header.starts_with(kCentralSignature)) return std::nullopt;
        const size_t name_length = static_cast<size_t>(little_endian(header, 28, 2));
        const size_t extra_length = static_cast<size_t>(little_endian(header, 30, 2));
        const size_t comment_length = static_cast<size_t>(little_endian(header, 32, 2));
        const size_t record_length =
            kCentralHeaderSize + name_length + extra_length + comment_length;
        if (central.size() - at < record_length) return std::nullopt;
        records.push_back(CentralRecord{
            static_cast<uint32_t>(little_endian(header, 16, 4)),
            static_cast<uint32_t>(little_endian(header, 20, 4)),
            static_cast<uint32_t>(little_endian(header, 24, 4)),
            local_header_offset(
                header, central.substr(at + kCentralHeaderSize + name_length, extra_length))});
        at += record_length;
    }
    if (at != central.size()) return std::nullopt;
    return records;
}

// Whether the claim is worth reading whole: a directory of entries starts with a central header.
bool starts_like_a_directory(int fd, const DirectoryClaim& claim) {
    if (claim.entries == 0 || claim.size < kCentralHeaderSize) return false;
    const std::optional<std::string> signature =
        read_exactly(fd, claim.offset, kCentralSignature.size());
    return signature && *signature == kCentralSignature;
}

}  // namespace

// libzip tries every end record signature near the end of the file and keeps the best directory
// it reads; an empty one loses to one with entries. Here the end records that name a directory
// with entries must all name the same one, so that the directory read here is libzip's: two
// different ones are refused rather than guessed between.
Result<std::vector<CentralRecord>> read_central_directory(int fd, uint64_t size) {
    const uint64_t tail_length = std::min(size, kEndSearchLength);
    if (tail_length < kEndRecordSize) return std::vector<CentralRecord>{};
    const uint64_t tail_begin = size - tail_length;
    const std::optional<std::string> tail = read_exactly(fd, tail_begin, tail_length);
    if (!tail) return std::vector<CentralRecord>{};

    std::optional<DirectoryClaim> chosen;
    std::vector<CentralRecord> records;
    uint64_t read_budget = kMaxDirectorySize;
    for (size_t at = tail->find(kEndSignature);
         at != std::string::npos && at + kEndRecordSize <= tail->size();
         at = tail->find(kEndSignature, at + 1)) {
        const std::string_view view = *tail;
        const EndRecordReading reading = read_end_record(fd, view.substr(at, kEndRecordSize),
                                                         view.substr(0, at), tail_begin + at);
        if (!reading.claim || reading.claim == chosen) continue;
        if (reading.names_two_directories) return make_error(reader_error_text(ZIP_ER_INCONS));
        if (!starts_like_a_directory(fd, *reading.claim)) continue;
        if (reading.claim->size > read_budget) return make_error(reader_error_text(ZIP_ER_MEMORY));
        read_budget -= reading.claim->size;
        std::optional<std::vector<CentralRecord>> read = read_records(fd, *reading.claim);
        if (!read || read->empty()) continue;
        if (chosen) return make_error(reader_error_text(ZIP_ER_INCONS));
        chosen = reading.claim;
        records = std::move(*read);
    }
    return records;
}

std::optional<uint64_t> local_header_length(int fd, uint64_t offset) {
    const std::optional<std::string> header = read_exactly(fd, offset, kLocalHeaderSize);
    if (!header || !header->starts_with(kLocalSignature)) return std::nullopt;
    return kLocalHeaderSize + little_endian(*header, 26, 2) + little_endian(*header, 28, 2);
}

}  // namespace wf
