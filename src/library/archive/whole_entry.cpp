#include "library/archive/whole_entry.h"

#include <bzlib.h>
#include <libdeflate.h>
#include <zip.h>
#include <zstd.h>

#include <limits>
#include <new>

namespace wf {
namespace {

constexpr uint16_t kMethodZstandard = 93;

// Uninitialised: every byte is overwritten by the read or the decoder.
std::unique_ptr<char[]> allocate(uint64_t size) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[size == 0 ? 1 : size]);
}

bool inflate_whole(const char* in, uint64_t in_size, char* out, uint64_t out_size) {
    struct Free {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    const std::unique_ptr<libdeflate_decompressor, Free> decompressor(
        libdeflate_alloc_decompressor());
    // Without an actual-size pointer libdeflate insists on exactly out_size bytes.
    return decompressor && libdeflate_deflate_decompress(decompressor.get(), in, in_size, out,
                                                         out_size, nullptr) == LIBDEFLATE_SUCCESS;
}

bool bunzip_whole(char* in, uint64_t in_size, char* out, uint64_t out_size) {
    constexpr uint64_t kMax = std::numeric_limits<unsigned int>::max();
    if (in_size > kMax || out_size >= kMax) return false;
    // One byte of room more than claimed, so that data longer than claimed shows.
    auto length = static_cast<unsigned int>(out_size + 1);
    return BZ2_bzBuffToBuffDecompress(out, &length, in, static_cast<unsigned int>(in_size), 0,
                                      0) == BZ_OK &&
           length == out_size;
}

bool unzstd_whole(const char* in, uint64_t in_size, char* out, uint64_t out_size) {
    const size_t produced = ZSTD_decompress(out, out_size, in, in_size);
    return !ZSTD_isError(produced) && produced == out_size;
}

}  // namespace

uint64_t whole_decode_bytes(const ZipEntryData& data) {
    return data.compressed_size + (data.method == ZIP_CM_STORE ? 0 : data.size);
}

std::optional<DecodedEntry> decode_whole_entry(ZipArchive& archive, uint64_t index,
                                               const ZipEntryData& data) {
    DecodedEntry entry;
    entry.stored = allocate(data.compressed_size);
    if (!entry.stored || !archive.read_stored_bytes(index, data, entry.stored.get()))
        return std::nullopt;
    char* stored = entry.stored.get();
    if (data.method == ZIP_CM_STORE) {
        if (data.compressed_size != data.size) return std::nullopt;
        entry.bytes = std::string_view(stored, data.size);
    } else {
        // bzip2 is given one byte more, to see data longer than claimed.
        entry.decoded = allocate(data.size + 1);
        char* out = entry.decoded.get();
        if (!out) return std::nullopt;
        bool decoded = false;
        switch (data.method) {
            case ZIP_CM_DEFLATE:
                decoded = inflate_whole(stored, data.compressed_size, out, data.size);
                break;
            case ZIP_CM_BZIP2:
                decoded = bunzip_whole(stored, data.compressed_size, out, data.size);
                break;
            case kMethodZstandard:
                decoded = unzstd_whole(stored, data.compressed_size, out, data.size);
                break;
            default:
                break;
        }
        if (!decoded) return std::nullopt;
        entry.stored.reset();
        entry.bytes = std::string_view(out, data.size);
    }
    const uint32_t crc = libdeflate_crc32(0, entry.bytes.data(), entry.bytes.size());
    if (crc != data.crc) return std::nullopt;
    return entry;
}

}  // namespace wf
