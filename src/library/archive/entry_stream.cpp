#include "library/archive/entry_stream.h"

#include <libdeflate.h>
#include <unistd.h>
#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "common/file_io.h"
#include "library/archive/read_at.h"

namespace wf {
namespace {

constexpr uint16_t kMethodZstandard = 93;
// Large enough for few system calls, small enough that both buffers stay in the L2 cache.
constexpr size_t kBufferSize = 256 * 1024;

// The stored bytes of an entry, read piece by piece.
class StoredBytes {
public:
    StoredBytes(int file, const ZipEntryData& data, char* buffer)
        : file_(file), offset_(data.data_offset), left_(data.compressed_size), buffer_(buffer) {}
    // The next piece; empty at the end. False on a read error or a file shorter than claimed.
    bool next(std::string_view& piece) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left_, kBufferSize));
        size_t done = 0;
        while (done < want) {
            const ssize_t count =
                ::pread(file_, buffer_ + done, want - done, static_cast<off_t>(offset_ + done));
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return false;
            done += static_cast<size_t>(count);
        }
        offset_ += done;
        left_ -= done;
        piece = std::string_view(buffer_, done);
        return true;
    }
    bool ended() const { return left_ == 0; }

private:
    int file_;
    uint64_t offset_;
    uint64_t left_;
    char* buffer_;
};

}  // namespace

// Writes decoded bytes out, never past the declared size, and checks size and CRC-32 at the end.
class EntryStream::Output {
public:
    Output(int out, const ZipEntryData& data) : out_(out), data_(data) {}
    bool write(std::string_view bytes) {
        if (bytes.size() > data_.size - produced_) return false;
        produced_ += bytes.size();
        crc_ = libdeflate_crc32(crc_, bytes.data(), bytes.size());
        return write_all(out_, bytes).ok();
    }
    bool complete() const { return produced_ == data_.size && crc_ == data_.crc; }

private:
    int out_;
    const ZipEntryData& data_;
    uint64_t produced_ = 0;
    uint32_t crc_ = 0;
};

void EntryStream::FreeZstd::operator()(void* context) const {
    ZSTD_freeDCtx(static_cast<ZSTD_DCtx*>(context));
}

EntryStream::~EntryStream() {
    if (zlib_) inflateEnd(zlib_.get());
}

char* EntryStream::input() {
    if (!input_) input_.reset(new char[kBufferSize]);
    return input_.get();
}

char* EntryStream::decoded() {
    if (!decoded_) decoded_.reset(new char[kBufferSize]);
    return decoded_.get();
}

bool EntryStream::write(int archive_file, const ZipEntryData& data, int out) {
    if (data.data_offset == 0 || data.size == UINT64_MAX) return false;
    Output output(out, data);
    bool written = false;
    switch (data.method) {
        case ZIP_CM_STORE:
            written = copy_stored(archive_file, data, output);
            break;
        case ZIP_CM_DEFLATE:
            written = inflate(archive_file, data, output);
            break;
        case kMethodZstandard:
            written = unzstd(archive_file, data, output);
            break;
        default:
            break;
    }
    return written && output.complete();
}

bool EntryStream::copy_stored(int archive_file, const ZipEntryData& data, Output& output) {
    StoredBytes stored(archive_file, data, input());
    for (std::string_view piece; !stored.ended();)
        if (!stored.next(piece) || !output.write(piece)) return false;
    return true;
}

bool EntryStream::inflate(int archive_file, const ZipEntryData& data, Output& output) {
    if (!zlib_) {
        auto stream = std::make_unique<z_stream>();
        if (inflateInit2(stream.get(), -MAX_WBITS) != Z_OK) return false;
        zlib_ = std::move(stream);
    } else if (inflateReset(zlib_.get()) != Z_OK) {
        return false;
    }
    z_stream& z = *zlib_;
    StoredBytes stored(archive_file, data, input());
    char* out = decoded();
    bool output_full = false;  // the decoder may hold more without new input
    for (;;) {
        if (z.avail_in == 0 && !output_full) {
            std::string_view piece;
            if (stored.ended() || !stored.next(piece)) return false;  // ends before the stream
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            z.avail_in = static_cast<uInt>(piece.size());
        }
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = kBufferSize;
        const int result = ::inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
        const size_t produced = kBufferSize - z.avail_out;
        if (produced > 0 && !output.write(std::string_view(out, produced))) return false;
        if (result == Z_STREAM_END) return true;
        if (result == Z_BUF_ERROR && produced == 0 && z.avail_in != 0) return false;
        output_full = z.avail_out == 0;
    }
}

bool EntryStream::unzstd(int archive_file, const ZipEntryData& data, Output& output) {
    if (!zstd_) zstd_.reset(ZSTD_createDCtx());
    auto* context = static_cast<ZSTD_DCtx*>(zstd_.get());
    if (!context || ZSTD_isError(ZSTD_DCtx_reset(context, ZSTD_reset_session_only))) return false;
    StoredBytes stored(archive_file, data, input());
    char* out = decoded();
    size_t last = 0;  // 0 once a frame is complete
    while (!stored.ended()) {
        std::string_view piece;
        if (!stored.next(piece)) return false;
        ZSTD_inBuffer in{piece.data(), piece.size(), 0};
        while (in.pos < in.size) {
            ZSTD_outBuffer decoded{out, kBufferSize, 0};
            last = ZSTD_decompressStream(context, &decoded, &in);
            if (ZSTD_isError(last)) return false;
            if (decoded.pos > 0 && !output.write(std::string_view(out, decoded.pos))) return false;
        }
    }
    // Output still held in the decoder, then a frame that must have ended.
    for (;;) {
        ZSTD_inBuffer in{nullptr, 0, 0};
        ZSTD_outBuffer decoded{out, kBufferSize, 0};
        last = ZSTD_decompressStream(context, &decoded, &in);
        if (ZSTD_isError(last)) return false;
        if (decoded.pos == 0) break;
        if (!output.write(std::string_view(out, decoded.pos))) return false;
    }
    return last == 0;
}

}  // namespace wf
