/*
 * Writes one entry from the archive file to a descriptor, by the road its compression method calls
 * for: a plain copy, or one of two decoders. Both buffers are allocated on first use and kept for
 * later entries. False means that the entry was not completed here and no error text is given.
 */
#include "library/archive/entry_stream.h"

#include <zip.h>

#include <string_view>

namespace wf {
namespace {

// As large as the input: both buffers stay in the L2 cache.
constexpr size_t kDecodedSize = ArchiveInput::kCapacity;

std::string_view unread(const ArchiveInput& input) {
    return std::string_view(reinterpret_cast<const char*>(input.begin()), input.available());
}

}  // namespace

unsigned char* EntryStream::input() {
    if (!input_) input_.reset(new unsigned char[ArchiveInput::kBufferBytes]);
    return input_.get();
}

char* EntryStream::decoded() {
    if (!decoded_) decoded_.reset(new char[kDecodedSize]);
    return decoded_.get();
}

Result<bool> EntryStream::write(int archive_file, const ZipEntryData& data, int out) {
    // Data follows a local header in the archive, so an offset of 0 cannot be a real one.
    if (data.data_offset == 0 || data.size == UINT64_MAX) return false;
    ArchiveInput input(archive_file, data, this->input());
    EntryOutput output(out, data);
    bool written = false;
    switch (data.method) {
        case ZIP_CM_STORE:
            written = copy_stored(input, output);
            break;
        case ZIP_CM_DEFLATE:
            // This decoder compares size and CRC-32 itself, so its result is returned as it is.
            return deflate_.write(input, decoded(), kDecodedSize, output);
        case kMethodZstandard: {
            Result<bool> frames = zstd_.write(input, decoded(), kDecodedSize, output);
            if (!frames || !*frames) return frames;
            // Frames the decoder accepts, yet not the declared bytes: the reader's verdict.
            if (output.complete()) return true;
            // Room left means too few bytes came out; otherwise the length is right and the CRC-32
            // is reported.
            return make_error(reader_error_text(output.room() > 0 ? ZIP_ER_INCONS : ZIP_ER_CRC));
        }
        default:
            break;
    }
    // A stored entry with the wrong length or CRC-32 gives false, not an error, as an unknown
    // method does.
    return written && output.complete();
}

bool EntryStream::copy_stored(ArchiveInput& input, EntryOutput& output) {
    while (!input.read_whole()) {
        // The bytes are written before write returns, so the next read_more may reuse the buffer.
        if (!input.read_more() || !output.write(unread(input))) return false;
        input.skip(input.available());
    }
    return true;
}

}  // namespace wf
