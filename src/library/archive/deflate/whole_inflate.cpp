#include "library/archive/deflate/whole_inflate.h"

#include <libdeflate.h>
#include <zip.h>

#include <climits>

namespace wf {

Result<bool> inflate_whole(RawInflater& inflater, const char* stored, uint64_t stored_size,
                           char* out, const ZipEntryData& data, uint64_t* produced) {
    *produced = 0;
    if (stored_size > UINT_MAX || data.size >= UINT_MAX) return false;
    z_stream* z = inflater.start();
    if (!z) return false;
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored));
    z->avail_in = static_cast<uInt>(stored_size);
    z->next_out = reinterpret_cast<Bytef*>(out);
    z->avail_out = static_cast<uInt>(data.size + 1);
    // Z_FINISH: zlib decodes straight into `out` and keeps no window of its own.
    const int result = ::inflate(z, Z_FINISH);
    const uint64_t decoded = data.size + 1 - z->avail_out;
    // zlib decodes in stream order, so the fault met first is the one the reader meets first.
    *produced = decoded > data.size ? data.size : decoded;
    if (decoded > data.size) return make_error(reader_error_text(ZIP_ER_INCONS));
    if (result == Z_MEM_ERROR) return false;
    // A data error, or the stored bytes ending before the stream does.
    if (result != Z_STREAM_END) return make_error(inflate_refusal_text());
    if (libdeflate_crc32(0, out, decoded) != data.crc)
        return make_error(reader_error_text(ZIP_ER_CRC));
    if (decoded != data.size) return make_error(reader_error_text(ZIP_ER_INCONS));
    return true;
}

}  // namespace wf
