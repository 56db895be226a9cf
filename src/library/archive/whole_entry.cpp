#include "library/archive/whole_entry.h"

#include <libdeflate.h>
#include <zip.h>

#include <new>

#include "library/archive/bzip2/bzip2_decoder.h"
#include "library/archive/zstd/zstd_whole.h"

namespace wf {
namespace {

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

bool bunzip_whole(const char* in, uint64_t in_size, char* out, uint64_t out_size) {
    return decode_bzip2(reinterpret_cast<const uint8_t*>(in), in_size,
                        reinterpret_cast<uint8_t*>(out), out_size);
}

}  // namespace

uint64_t whole_decode_bytes(const ZipEntryData& data) {
    // Saturating: the sizes are the archive's claims.
    return data.size > UINT64_MAX - data.compressed_size ? UINT64_MAX
                                                         : data.compressed_size + data.size;
}

char* EntryBuffers::grow(std::unique_ptr<char[]>& buffer, uint64_t& capacity, uint64_t size) {
    if (size == 0) size = 1;
    if (capacity < size) {
        buffer.reset();
        capacity = 0;
        buffer.reset(new (std::nothrow) char[size]);
        if (!buffer) return nullptr;
        capacity = size;
    }
    return buffer.get();
}

void EntryBuffers::trim(uint64_t keep) {
    stream_.trim(keep);
    if (zstd_ && ZSTD_sizeof_DCtx(zstd_.get()) > keep) zstd_.reset();
    if (stored_capacity_ + decoded_capacity_ <= keep) return;
    stored_.reset();
    decoded_.reset();
    stored_capacity_ = decoded_capacity_ = 0;
}

Result<std::optional<std::string_view>> decode_whole_entry(ZipArchive& archive, uint64_t index,
                                                           const ZipEntryData& data,
                                                           EntryBuffers& buffers) {
    char* stored = buffers.stored(data.compressed_size);
    if (!stored || !archive.read_stored_bytes(index, data, stored)) return std::nullopt;
    char* out = buffers.decoded(data.size);
    if (!out) return std::nullopt;
    bool decoded = false;
    switch (data.method) {
        case ZIP_CM_DEFLATE:
            decoded = inflate_whole(stored, data.compressed_size, out, data.size);
            break;
        case ZIP_CM_BZIP2:
            decoded = bunzip_whole(stored, data.compressed_size, out, data.size);
            break;
        case kMethodZstandard: {
            const int fault =
                unzstd_whole(buffers.zstd(), stored, data.compressed_size, out, data.size);
            if (fault == ZIP_ER_MEMORY) return std::nullopt;
            if (fault != ZIP_ER_OK) return make_error(reader_error_text(fault));
            // The decoder accepts the frames: the reader gives the same bytes, writes them, and
            // then finds the mismatch, which leaves them on disk as an extraction must.
            if (libdeflate_crc32(0, out, data.size) != data.crc) return std::nullopt;
            return std::string_view(out, data.size);
        }
        default:
            break;
    }
    if (!decoded || libdeflate_crc32(0, out, data.size) != data.crc) return std::nullopt;
    return std::string_view(out, data.size);
}

}  // namespace wf
