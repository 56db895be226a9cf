/*
 * Feeds stored bytes to libbz2 piece by piece and returns the count of bytes each call yields.
 * stream_ carries the decoder's position between calls, while ended_ and fault_ latch the finish:
 * once either is set, decode answers from it without calling libbz2 again.
 */
#include "library/archive/bzip2/bzip2_stream_decoder.h"

#include <zip.h>

#include <algorithm>
#include <climits>

#include "library/archive/zip_archive.h"

namespace wf {

Bzip2StreamDecoder::Bzip2StreamDecoder() {
    ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
}

Bzip2StreamDecoder::~Bzip2StreamDecoder() {
    // After a failed init there is no decoder state to free.
    if (ready_) BZ2_bzDecompressEnd(&stream_);
}

Result<size_t> Bzip2StreamDecoder::decode(std::string_view& input, char* out, size_t capacity) {
    if (!ready_) return make_error(reader_error_text(ZIP_ER_MEMORY));
    if (fault_) return make_error(reader_error_text(*fault_));
    if (ended_) return size_t{0};
    // libbz2 counts in unsigned int.
    const auto in_size = static_cast<unsigned int>(std::min<size_t>(input.size(), UINT_MAX));
    const auto out_size = static_cast<unsigned int>(std::min<size_t>(capacity, UINT_MAX));
    stream_.next_in = const_cast<char*>(input.data());
    stream_.avail_in = in_size;
    stream_.next_out = out;
    stream_.avail_out = out_size;
    const int status = BZ2_bzDecompress(&stream_);
    // avail_in now holds what libbz2 left unread: given 100 bytes with 30 left, the view advances
    // by 70, and the caller passes the rest again.
    input.remove_prefix(in_size - stream_.avail_in);
    const size_t written = out_size - stream_.avail_out;
    if (status == BZ_STREAM_END) {
        ended_ = true;
    } else if (status != BZ_OK) {
        fault_ = status == BZ_MEM_ERROR ? ZIP_ER_MEMORY : ZIP_ER_COMPRESSED_DATA;
        // A block's bytes come out before its checksum is checked: they are handed out first,
        // as written before the fault.
        if (written == 0) return make_error(reader_error_text(*fault_));
    }
    return written;
}

}  // namespace wf
