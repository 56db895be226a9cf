#include "library/archive/entry_stream.h"

#include <zip.h>
#include <zstd.h>

#include <string_view>

namespace wf {
namespace {

constexpr uint16_t kMethodZstandard = 93;
// As large as the input: both buffers stay in the L2 cache.
constexpr size_t kDecodedSize = ArchiveInput::kCapacity;

std::string_view unread(const ArchiveInput& input) {
    return std::string_view(reinterpret_cast<const char*>(input.begin()), input.available());
}

}  // namespace

void EntryStream::FreeZstd::operator()(void* context) const {
    ZSTD_freeDCtx(static_cast<ZSTD_DCtx*>(context));
}

unsigned char* EntryStream::input() {
    if (!input_) input_.reset(new unsigned char[ArchiveInput::kBufferBytes]);
    return input_.get();
}

char* EntryStream::decoded() {
    if (!decoded_) decoded_.reset(new char[kDecodedSize]);
    return decoded_.get();
}

bool EntryStream::write(int archive_file, const ZipEntryData& data, int out) {
    if (data.data_offset == 0 || data.size == UINT64_MAX) return false;
    ArchiveInput input(archive_file, data, this->input());
    EntryOutput output(out, data);
    bool written = false;
    switch (data.method) {
        case ZIP_CM_STORE:
            written = copy_stored(input, output);
            break;
        case ZIP_CM_DEFLATE:
            written = deflate_.write(input, decoded(), kDecodedSize, output);
            break;
        case kMethodZstandard:
            written = unzstd(input, output);
            break;
        default:
            break;
    }
    return written && output.complete();
}

bool EntryStream::copy_stored(ArchiveInput& input, EntryOutput& output) {
    while (!input.read_whole()) {
        if (!input.read_more() || !output.write(unread(input))) return false;
        input.skip(input.available());
    }
    return true;
}

bool EntryStream::unzstd(ArchiveInput& input, EntryOutput& output) {
    if (!zstd_) zstd_.reset(ZSTD_createDCtx());
    auto* context = static_cast<ZSTD_DCtx*>(zstd_.get());
    if (!context || ZSTD_isError(ZSTD_DCtx_reset(context, ZSTD_reset_session_only))) return false;
    char* out = decoded();
    size_t last = 0;  // 0 once a frame is complete
    while (!input.read_whole()) {
        if (!input.read_more()) return false;
        ZSTD_inBuffer in{input.begin(), input.available(), 0};
        while (in.pos < in.size) {
            ZSTD_outBuffer decoded{out, kDecodedSize, 0};
            last = ZSTD_decompressStream(context, &decoded, &in);
            if (ZSTD_isError(last)) return false;
            if (decoded.pos > 0 && !output.write(std::string_view(out, decoded.pos))) return false;
        }
        input.skip(input.available());
    }
    // Output still held in the decoder; a frame that has not ended makes none. Once a frame has
    // ended the decoder is never asked again: it would take that as the start of another frame.
    while (last != 0) {
        ZSTD_inBuffer in{nullptr, 0, 0};
        ZSTD_outBuffer decoded{out, kDecodedSize, 0};
        last = ZSTD_decompressStream(context, &decoded, &in);
        if (ZSTD_isError(last) || decoded.pos == 0) return false;
        if (!output.write(std::string_view(out, decoded.pos))) return false;
    }
    return true;
}

}  // namespace wf
