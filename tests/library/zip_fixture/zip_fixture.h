#pragma once
// Writes ZIP archives for tests, with full control of names, methods, flags and checksums.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wf::test {

enum class ZipMethod : uint16_t { Store = 0, Deflate = 8, Bzip2 = 12, Lzma = 14, Zstd = 93 };
enum class ZipEncryption { None, Traditional, Aes };

struct ZipFixtureEntry {
    std::string name;  // stored name bytes, as they are
    std::string data;  // the uncompressed content
    ZipMethod method = ZipMethod::Deflate;
    bool utf8_flag = false;
    // Written as an Info-ZIP Unicode path field (0x7075) that names the stored name's CRC-32.
    std::optional<std::string> unicode_path = std::nullopt;
    ZipEncryption encryption = ZipEncryption::None;
    bool wrong_crc = false;
    // Written as the entry's stored bytes instead of `data` compressed by `method`: streams made
    // block by block, or cut short.
    std::optional<std::string> stored_bytes = std::nullopt;
    // Written as the decoded size instead of data's size (the CRC-32 stays data's).
    std::optional<uint32_t> declared_size = std::nullopt;
};

// The archive's bytes. Lzma entries are written with their data as is (never read back).
std::string build_zip(const std::vector<ZipFixtureEntry>& entries);
// A bzip2 stream of `data` as libbz2 writes it (block size 9).
std::string bzip2_stream(const std::string& data);
void write_file(const std::string& path, const std::string& bytes);
// Writes the archive with `gap` zero bytes after the last entry's stored bytes, counted in its
// compressed size, as a hole in the file: bytes a decoder never reaches make an entry as large as
// wanted at no cost in memory or disk.
void write_zip_with_gap(const std::string& path, const std::vector<ZipFixtureEntry>& entries,
                        uint32_t gap);
std::string read_file(const std::string& path);

}  // namespace wf::test
