/*
 * Reads an entry's stored bytes into one reusable buffer and lets the entry's method choose the
 * decoder that fills the other. There are three outcomes: a view of the decoded bytes, nothing
 * (the caller should stream the entry), or an error that is the final verdict. With an error,
 * refused_output() gives the bytes decoded before the fault, where they are known. All these views
 * point into the decoded buffer, so they end with the next decode or a trim that frees it.
 */
#include "library/archive/whole_entry.h"

#include <libdeflate.h>
#include <zip.h>

#include <new>

#include "library/archive/bzip2/bzip2_whole_entry.h"
#include "library/archive/deflate/whole_inflate.h"
#include "library/archive/zstd/zstd_whole.h"

namespace wf {

// An entry of unknown sizes carries UINT64_MAX in both fields and so gives UINT64_MAX.
uint64_t whole_decode_bytes(const ZipEntryData& data) {
    // Saturating: the sizes are the archive's claims.
    return data.size > UINT64_MAX - data.compressed_size ? UINT64_MAX
                                                         : data.compressed_size + data.size;
}

char* EntryBuffers::grow(std::unique_ptr<char[]>& buffer, uint64_t& capacity, uint64_t size) {
    // An empty entry still gets a real pointer, so null can only mean that memory ran out.
    if (size == 0) size = 1;
    if (capacity < size) {
        // The old buffer goes first, so the two are never held together; its contents are lost.
        // The capacity is zeroed with it, so a failed allocation leaves a consistent empty buffer.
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
    // The two buffers are judged by their sum and freed together: 5 MiB and 4 MiB both go when 8
    // MiB may be kept. The capacities must drop to 0 with them, or grow would take a null buffer
    // for one large enough.
    if (stored_capacity_ + decoded_capacity_ <= keep) return;
    stored_.reset();
    decoded_.reset();
    stored_capacity_ = decoded_capacity_ = 0;
    refused_output_ = {};
}

Result<std::optional<std::string_view>> decode_whole_entry(ZipArchive& archive, uint64_t index,
                                                           const ZipEntryData& data,
                                                           EntryBuffers& buffers) {
    char* stored = buffers.stored(data.compressed_size);
    if (!stored || !archive.read_stored_bytes(index, data, stored)) return std::nullopt;
    // The previous entry's view points into the buffer about to be overwritten.
    buffers.set_refused_output({});
    if (data.method == ZIP_CM_DEFLATE) {
        // One byte more than declared shows a stream longer than declared.
        char* out = data.size < UINT64_MAX ? buffers.decoded(data.size + 1) : nullptr;
        // Also taken for a declared size of UINT64_MAX, where one byte more would wrap to 0.
        if (!out) return std::nullopt;
        uint64_t produced = 0;
        Result<bool> inflated =
            inflate_whole(buffers.inflater(), stored, data.compressed_size, out, data, &produced);
        if (!inflated) {
            buffers.set_refused_output(std::string_view(out, produced));
            return inflated.error();
        }
        // Neither decoded nor refused, so the streaming reader decides.
        if (!*inflated) return std::nullopt;
        return std::string_view(out, data.size);
    }
    char* out = buffers.decoded(data.size);
    if (!out) return std::nullopt;
    switch (data.method) {
        case ZIP_CM_BZIP2: {
            std::string_view handed_out;
            Result<std::optional<std::string_view>> bytes =
                decode_bzip2_entry(stored, data, out, handed_out);
            if (!bytes) buffers.set_refused_output(handed_out);
            return bytes;
        }
        case kMethodZstandard: {
            uint64_t produced = 0;
            const int fault = unzstd_whole(buffers.zstd(), stored, data.compressed_size, out,
                                           data.size, produced);
            // Running out of memory says nothing about the entry, so it is no refusal.
            if (fault == ZIP_ER_MEMORY) return std::nullopt;
            if (fault != ZIP_ER_OK) {
                buffers.set_refused_output(std::string_view(out, produced));
                return make_error(reader_error_text(fault));
            }
            // The decoder accepts the frames: the reader hands out these same bytes and then
            // finds the mismatch, so they stay on disk with its text, without a second decode.
            if (libdeflate_crc32(0, out, data.size) != data.crc) {
                buffers.set_refused_output(std::string_view(out, data.size));
                return make_error(reader_error_text(ZIP_ER_CRC));
            }
            return std::string_view(out, data.size);
        }
        default:
            // Entries stored without compression end here too and are left to the streaming
            // reader.
            return std::nullopt;
    }
}

}  // namespace wf
