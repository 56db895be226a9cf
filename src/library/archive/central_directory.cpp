#include "library/archive/central_directory.h"

#include <algorithm>
#include <string_view>

#include "library/archive/read_at.h"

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
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kZip64Marker32 = 0xFFFFFFFF;
constexpr uint16_t kZip64Marker16 = 0xFFFF;
// Far beyond any asset archive's directory; a larger claim is not read, only left to libzip.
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

struct CentralDirectory {
    uint64_t offset = 0;
    uint64_t size = 0;
};

std::optional<CentralDirectory> zip64_directory(int fd, uint64_t end_record_at) {
    if (end_record_at < kZip64LocatorSize) return std::nullopt;
    auto locator = read_exactly(fd, end_record_at - kZip64LocatorSize, kZip64LocatorSize);
    if (!locator || !locator->starts_with(kZip64LocatorSignature)) return std::nullopt;
    auto record = read_exactly(fd, little_endian(*locator, 8, 8), kZip64EndSize);
    if (!record || !record->starts_with(kZip64EndSignature)) return std::nullopt;
    return CentralDirectory{little_endian(*record, 48, 8), little_endian(*record, 40, 8)};
}

// The last end record within the largest comment's reach.
std::optional<CentralDirectory> find_central_directory(int fd, uint64_t size) {
    if (size < kEndRecordSize) return std::nullopt;
    const uint64_t tail_length = std::min<uint64_t>(size, kEndRecordSize + kMaxCommentSize);
    auto tail = read_exactly(fd, size - tail_length, tail_length);
    if (!tail) return std::nullopt;
    const size_t at = tail->rfind(kEndSignature, tail->size() - kEndRecordSize);
    if (at == std::string::npos) return std::nullopt;
    const std::string_view record = std::string_view(*tail).substr(at, kEndRecordSize);
    const uint64_t entries = little_endian(record, 10, 2);
    const uint64_t directory_size = little_endian(record, 12, 4);
    const uint64_t directory_offset = little_endian(record, 16, 4);
    if (entries == kZip64Marker16 || directory_size == kZip64Marker32 ||
        directory_offset == kZip64Marker32)
        return zip64_directory(fd, size - tail_length + at);
    return CentralDirectory{directory_offset, directory_size};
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

}  // namespace

std::optional<std::vector<CentralRecord>> read_central_directory(int fd, uint64_t size) {
    const std::optional<CentralDirectory> directory = find_central_directory(fd, size);
    if (!directory || directory->offset > size || directory->size > size - directory->offset ||
        directory->size > kMaxDirectorySize)
        return std::nullopt;
    const std::optional<std::string> bytes = read_exactly(fd, directory->offset, directory->size);
    if (!bytes) return std::nullopt;
    const std::string_view central = *bytes;
    std::vector<CentralRecord> records;
    for (size_t at = 0; at + kCentralHeaderSize <= central.size();) {
        const std::string_view header = central.substr(at, kCentralHeaderSize);
        if (!header.starts_with(kCentralSignature)) break;
        const size_t name_length = static_cast<size_t>(little_endian(header, 28, 2));
        const size_t extra_length = static_cast<size_t>(little_endian(header, 30, 2));
        const size_t comment_length = static_cast<size_t>(little_endian(header, 32, 2));
        const size_t record_length =
            kCentralHeaderSize + name_length + extra_length + comment_length;
        if (at + record_length > central.size()) break;
        records.push_back(CentralRecord{
            directory->offset + at, static_cast<uint16_t>(little_endian(header, 8, 2)),
            std::string(central.substr(at + kCentralHeaderSize, name_length)),
            local_header_offset(
                header, central.substr(at + kCentralHeaderSize + name_length, extra_length))});
        at += record_length;
    }
    return records;
}

std::optional<uint64_t> local_header_length(int fd, uint64_t offset) {
    const std::optional<std::string> header = read_exactly(fd, offset, kLocalHeaderSize);
    if (!header || !header->starts_with(kLocalSignature)) return std::nullopt;
    return kLocalHeaderSize + little_endian(*header, 26, 2) + little_endian(*header, 28, 2);
}

}  // namespace wf
