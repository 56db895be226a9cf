/*
 * Builds ZIP archives in memory from a list of entries, including shapes an ordinary tool would
 * not write, such as wrong CRCs, false sizes or encryption in appearance only. build_zip() takes
 * each entry's payload and fields from header_for(), appends a local record to the archive and a
 * central record to a separate directory, then joins the two and adds the end record.
 * write_zip_with_gap() patches sizes and offsets in that result. The put calls follow the order of
 * fields in the format, so they must not be rearranged.
 */
#include "library/zip_fixture/zip_fixture.h"

#include <bzlib.h>
#include <zlib.h>
#include <zstd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace wf::test {
namespace {

constexpr uint16_t kAesMethod = 99;
constexpr uint16_t kFlagEncrypted = 1 << 0;
constexpr uint16_t kFlagUtf8 = 1 << 11;

void put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
}

// The low half goes first, as ZIP is little-endian throughout: 0x04034b50 comes out as 50 4b 03
// 04, which begins with the letters "PK".
void put32(std::string& out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value & 0xffff));
    put16(out, static_cast<uint16_t>(value >> 16));
}

std::string deflate_raw(const std::string& data) {
    z_stream stream{};
    // Negative window bits ask for a raw deflate stream, without the zlib header and checksum, as
    // ZIP entries need it.
    if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // Room for the worst case lets a single deflate call with Z_FINISH reach the end of the
    // stream, so any other result is treated as an error.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string zstd(const std::string& data) {
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const size_t size = ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3);
    if (ZSTD_isError(size)) throw std::runtime_error("zstd");
    out.resize(size);
    return out;
}

std::string compress(const ZipFixtureEntry& entry) {
    // Ready-made bytes win over the method, so a test can pair any stream with any method number.
    // The CRC and size still come from data.
    if (entry.stored_bytes) return *entry.stored_bytes;
    switch (entry.method) {
        case ZipMethod::Deflate:
            return deflate_raw(entry.data);
        case ZipMethod::Bzip2:
            return bzip2_stream(entry.data);
        case ZipMethod::Zstd:
            return zstd(entry.data);
        // Any method without a compressor here keeps its number in the header and carries the data
        // unchanged.
        default:
            return entry.data;
    }
}

struct Header {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t compressed_size = 0;
    uint32_t size = 0;
    std::string extra;
};

// Returns the fields that both records share and hands the entry's bytes back through payload.
// Encryption is applied after compression, so compressed_size is taken last and includes what it
// adds: ten stored bytes come to 22 with Traditional and to 36 with Aes.
Header header_for(const ZipFixtureEntry& entry, std::string& payload) {
    Header header;
    payload = compress(entry);
    header.method = static_cast<uint16_t>(entry.method);
    header.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                                             static_cast<uInt>(entry.data.size())));
    // XOR with a nonzero constant changes every value, so the result is sure to be wrong.
    if (entry.wrong_crc) header.crc ^= 0x5a5a5a5a;
    if (entry.utf8_flag) header.flags |= kFlagUtf8;
    if (entry.unicode_path) {
        put16(header.extra, 0x7075);
        // The length counts the version byte and the four CRC bytes before the path, so a path of
        // 6 bytes gives 11.
        put16(header.extra, static_cast<uint16_t>(5 + entry.unicode_path->size()));
        header.extra += '\x01';  // version
        // This CRC is of the plain name and ties the field to it: a reader can tell that the name
        // was changed later and the path no longer belongs to it.
        put32(header.extra,
              static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.name.data()),
                                          static_cast<uInt>(entry.name.size()))));
        header.extra += *entry.unicode_path;
    }
    if (entry.encryption == ZipEncryption::Traditional) {
        header.flags |= kFlagEncrypted;
        payload = std::string(12, '\x42') + payload;  // the encryption header; never decrypted
    } else if (entry.encryption == ZipEncryption::Aes) {
        header.flags |= kFlagEncrypted;
        header.method = kAesMethod;
        // AE-2, vendor "AE", strength 3 (AES-256), then the real method.
        put16(header.extra, 0x9901);
        // Seven bytes follow: two for the version, two for the vendor, one for the strength and
        // two for the method.
        put16(header.extra, 7);
        put16(header.extra, 2);
        header.extra += "AE";
        header.extra += '\x03';
        put16(header.extra, static_cast<uint16_t>(entry.method));
        payload = std::string(16, '\x11') + payload + std::string(10, '\x22');
        header.crc = 0;  // AE-2 stores no CRC
    }
    header.compressed_size = static_cast<uint32_t>(payload.size());
    // A declared size replaces the true one in both records and leaves the payload alone, so an
    // entry can claim more or less than it holds.
    header.size = entry.declared_size.value_or(static_cast<uint32_t>(entry.data.size()));
    return header;
}

// The stretch of fields that local and central records have in common. The caller writes the
// signature before it and the name and extra bytes later, with more fields in between for a
// central record.
void put_common(std::string& out, const Header& header, const std::string& name) {
    put16(out, 20);  // version needed
    put16(out, header.flags);
    put16(out, header.method);
    put16(out, 0);     // time
    put16(out, 0x21);  // date: 1980-01-01
    put32(out, header.crc);
    put32(out, header.compressed_size);
    put32(out, header.size);
    put16(out, static_cast<uint16_t>(name.size()));
    put16(out, static_cast<uint16_t>(header.extra.size()));
}

}  // namespace

std::string bzip2_stream(const std::string& data) {
    // bzip2 can make data larger; its stated worst case is one percent plus 600 bytes.
    std::string out(data.size() + data.size() / 100 + 600, '\0');
    // Goes in as the room available and comes back as the length used.
    auto size = static_cast<unsigned int>(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                                 static_cast<unsigned int>(data.size()), 9, 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2");
    out.resize(size);
    return out;
}

std::string build_zip(const std::vector<ZipFixtureEntry>& entries) {
    std::string archive;
    std::string directory;
    for (const ZipFixtureEntry& entry : entries) {
        std::string payload;
        const Header header = header_for(entry, payload);
        // Taken before the local record is appended, because the central record must point at its
        // first byte.
        const auto offset = static_cast<uint32_t>(archive.size());
        put32(archive, 0x04034b50);
        put_common(archive, header, entry.name);
        archive += entry.name;
        archive += header.extra;
        archive += payload;

        put32(directory, 0x02014b50);
        put16(directory, 20);  // made by: MS-DOS, 2.0
        put_common(directory, header, entry.name);
        put16(directory, 0);  // comment length
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        // ZIP marks a folder by the slash at the end of its name. The attributes below are the
        // MS-DOS ones, 0x10 for a directory and 0x20 for an ordinary file.
        const bool folder = !entry.name.empty() && entry.name.back() == '/';
        put32(directory, folder ? 0x10 : 0x20);
        put32(directory, offset);
        directory += entry.name;
        directory += header.extra;
    }
    const auto directory_offset = static_cast<uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    // The count is written twice, for this disk and for the whole archive, which are the same with
    // a single disk.
    put16(archive, static_cast<uint16_t>(entries.size()));
    put16(archive, static_cast<uint16_t>(entries.size()));
    put32(archive, static_cast<uint32_t>(directory.size()));
    put32(archive, directory_offset);
    put16(archive, 0);
    return archive;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Puts gap bytes between the last entry's payload and the central directory and counts them as
// part of that entry's compressed data. The list must hold an entry, since the last one is
// patched. The gap is never in memory, so it may be far larger than the archive itself.
void write_zip_with_gap(const std::string& path, const std::vector<ZipFixtureEntry>& entries,
                        uint32_t gap) {
    std::string archive = build_zip(entries);
    const auto get32 = [&](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(archive[at + i]);
        return value;
    };
    const auto set32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>(value >> (8 * i));
    };
    // No archive comment: the end record is the last 22 bytes.
    const size_t end_record = archive.size() - 22;
    const uint32_t directory_offset = get32(end_record + 16);
    size_t last_record = directory_offset;
    // Steps from one central record to the next: 46 fixed bytes, then name, extra field and
    // comment, so a 5-byte name alone makes a step of 51. last_record ends up at the record just
    // before the end record.
    for (size_t record = directory_offset; record < end_record;) {
        last_record = record;
        const auto get16 = [&](size_t at) {
            return static_cast<size_t>(static_cast<uint8_t>(archive[at]) |
                                       static_cast<uint8_t>(archive[at + 1]) << 8);
        };
        record += 46 + get16(record + 28) + get16(record + 30) + get16(record + 32);
    }
    const uint32_t local_header = get32(last_record + 42);
    // The compressed size stands at byte 20 of the central record and byte 18 of the local one.
    // Both are raised by the same amount so that they still agree, and the end record is told
    // where the directory now begins.
    set32(last_record + 20, get32(last_record + 20) + gap);
    set32(local_header + 18, get32(local_header + 18) + gap);
    set32(end_record + 16, directory_offset + gap);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(archive.data(), directory_offset);
    // Seeking past the end and writing there leaves a hole that reads as zeros, and many file
    // systems store it without using disk space. The second write takes its bytes from the old
    // offset and puts them gap bytes further on.
    out.seekp(directory_offset + std::streamoff{gap});
    out.write(archive.data() + directory_offset,
              static_cast<std::streamsize>(archive.size() - directory_offset));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace wf::test
