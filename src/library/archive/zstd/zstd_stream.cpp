#include "library/archive/zstd/zstd_stream.h"

#include <zip.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace wf {
namespace {

// How a walk of raw and RLE blocks stopped: after the frame's last block (EmptyLastBlock when
// that is a raw block of no bytes), before a compressed block, at the end of the input; or short
// of a block's bytes (Cut), at a block the decoder refuses (Refused), or where take() gave false
// (NotTaken).
enum class PlainRun {
    LastBlock,
    EmptyLastBlock,
    CompressedBlock,
    InputEnd,
    Cut,
    Refused,
    NotTaken
};

// Reads until `count` bytes are unread; before_read() runs before each read, which makes the
// pointers into the buffer stale.
template <typename BeforeRead>
bool fill(ArchiveInput& input, size_t count, BeforeRead&& before_read) {
    while (input.available() < count)
        if (!before_read() || !input.read_more()) return false;
    return true;
}

bool fill(ArchiveInput& input, size_t count) {
    return fill(input, count, [] { return true; });
}

// Walks raw and RLE blocks from input.begin(), handing their bytes in order to
// take(bytes, in_input): bytes in the input buffer stay valid until before_read(); those of an
// RLE block are in `repeat` (at least `block_limit` bytes), valid until the next take. Stops
// after the last block, or before a compressed block, or at the end of the input.
template <typename Take, typename BeforeRead>
PlainRun walk_plain_blocks(ArchiveInput& input, uint32_t block_limit, char* repeat, Take&& take,
                           BeforeRead&& before_read) {
    for (;;) {
        if (input.available() == 0 && input.read_whole()) return PlainRun::InputEnd;
        if (!fill(input, kZstdBlockHeaderSize, before_read)) return PlainRun::Cut;
        const ZstdBlockHeader block = read_zstd_block_header(input.begin());
        // The decoder's limit covers an RLE block's output as well as a raw block's bytes.
        if (block.type == ZstdBlockType::Reserved || block.size > block_limit)
            return PlainRun::Refused;
        if (block.type == ZstdBlockType::Compressed) return PlainRun::CompressedBlock;
        input.skip(kZstdBlockHeaderSize);
        if (block.type == ZstdBlockType::Rle) {
            if (!fill(input, 1, before_read)) return PlainRun::Cut;
            std::memset(repeat, input.begin()[0], block.size);
            input.skip(1);
            if (!take(std::string_view(repeat, block.size), false)) return PlainRun::NotTaken;
        } else {
            for (size_t left = block.size; left > 0;) {
                if (!fill(input, 1, before_read)) return PlainRun::Cut;
                const size_t count = std::min(left, input.available());
                const std::string_view slice(reinterpret_cast<const char*>(input.begin()), count);
                if (!take(slice, true)) return PlainRun::NotTaken;
                input.skip(count);
                left -= count;
            }
        }
        if (block.last)
            return block.type == ZstdBlockType::Raw && block.size == 0 ? PlainRun::EmptyLastBlock
                                                                       : PlainRun::LastBlock;
    }
}

uint32_t read_checksum(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The last `keep` of the `produced` bytes of the raw and RLE blocks from `blocks_begin` up to
// input.begin(), read again from the archive; null if they cannot be had. The archive is read
// again as it is now: it is checked as untrusted as the first time.
std::unique_ptr<char[]> read_history(const ArchiveInput& input, uint64_t blocks_begin,
                                     uint64_t produced, uint64_t keep, uint32_t block_limit,
                                     char* repeat) {
    std::unique_ptr<char[]> history(new (std::nothrow) char[std::max<uint64_t>(keep, 1)]);
    std::unique_ptr<unsigned char[]> buffer(
        new (std::nothrow) unsigned char[ArchiveInput::kBufferBytes]);
    if (!history || !buffer) return nullptr;
    ArchiveInput again(input.file(), blocks_begin, input.file_offset() - blocks_begin,
                       buffer.get());
    const uint64_t from = produced - keep;
    uint64_t position = 0;
    auto copy_tail = [&](std::string_view bytes, bool) {
        const uint64_t end = position + bytes.size();
        if (end > produced) return false;
        if (end > from) {
            const uint64_t skipped = from > position ? from - position : 0;
            std::memcpy(history.get() + (position + skipped - from), bytes.data() + skipped,
                        bytes.size() - skipped);
        }
        position = end;
        return true;
    };
    const PlainRun run =
        walk_plain_blocks(again, block_limit, repeat, copy_tail, [] { return true; });
    if (run != PlainRun::InputEnd || position != produced) return nullptr;
    return history;
}

}  // namespace

ZstdStream::FrameOutput::FrameOutput(ZstdStream& stream, EntryOutput& output)
    : stream(stream), output(output) {
    XXH64_reset(&hash, 0);
}

bool ZstdStream::FrameOutput::take(std::string_view bytes, bool in_input) {
    XXH64_update(&hash, bytes.data(), bytes.size());
    produced += bytes.size();
    return stream.write_out(output, bytes, in_input);
}

bool ZstdStream::refuse(int zip_error_code) {
    refusal_ = zip_error_code;
    return false;
}

bool ZstdStream::cut_short(const ArchiveInput& input) {
    return input.read_whole() ? refuse(ZIP_ER_COMPRESSED_DATA) : false;
}

bool ZstdStream::write_out(EntryOutput& output, std::string_view bytes, bool in_input) {
    if (bytes.size() > output.room()) return refuse(ZIP_ER_INCONS);
    return in_input ? output.gather(bytes) : output.write(bytes);
}

void ZstdStream::trim(uint64_t keep) {
    if (zstd_ && ZSTD_sizeof_DCtx(zstd_.get()) > keep) zstd_.reset();
}

uint64_t ZstdStream::decoder_bytes() const {
    return zstd_ ? ZSTD_sizeof_DCtx(zstd_.get()) : 0;
}

Result<bool> ZstdStream::write(ArchiveInput& input, char* decoded, size_t decoded_size,
                               EntryOutput& output) {
    refusal_ = ZIP_ER_OK;
    if (!zstd_) zstd_.reset(ZSTD_createDCtx());
    if (!zstd_) return false;
    bool written = true;
    for (bool first = true;; first = false) {
        if (input.available() == 0) {
            // No frame at all is no stream end.
            if (input.read_whole() && first) refuse(ZIP_ER_COMPRESSED_DATA);
            if (input.read_whole()) break;
            if (!input.read_more()) {
                written = false;
                break;
            }
        }
        if (!write_frame(input, decoded, decoded_size, output)) {
            written = false;
            break;
        }
    }
    if (refusal_ != ZIP_ER_OK) return make_error(reader_error_text(refusal_));
    return written;
}

bool ZstdStream::skip_frame(ArchiveInput& input, uint64_t size) {
    while (size > 0) {
        if (input.available() == 0 && !input.read_more()) return cut_short(input);
        const size_t count = static_cast<size_t>(std::min<uint64_t>(size, input.available()));
        input.skip(count);
        size -= count;
    }
    return true;
}

bool ZstdStream::write_frame(ArchiveInput& input, char* decoded, size_t decoded_size,
                             EntryOutput& output) {
    // Nothing in a skippable frame is the decoder's: it is not even reset for one.
    if (fill(input, kZstdSkippableHeaderSize)) {
        if (const std::optional<uint64_t> size = zstd_skippable_frame_size(input.begin()))
            return skip_frame(input, *size);
    }
    ZSTD_DCtx* context = zstd_.get();
    if (ZSTD_isError(ZSTD_DCtx_reset(context, ZSTD_reset_session_only))) return false;
    feed_.restart();
    // Fewer bytes than a frame header begins with: the decoder's to judge.
    const std::optional<size_t> header_size =
        fill(input, kZstdFrameStart) ? zstd_frame_header_size(input.begin()) : std::nullopt;
    if (header_size && fill(input, *header_size + kZstdBlockHeaderSize)) {
        const ZstdFrameHeader header = read_zstd_frame_header(input.begin());
        const ZstdBlockType first = read_zstd_block_header(input.begin() + header.size).type;
        // A dictionary the decoder would refuse, and a window it would not open, are its to fail.
        if (!header.has_dictionary_id && header.window <= kZstdDefaultWindowLimit &&
            (first == ZstdBlockType::Raw || first == ZstdBlockType::Rle))
            return walk_frame(input, header, decoded, decoded_size, output);
    }
    return decode_frame(input, {}, decoded, decoded_size, output, nullptr);
}

bool ZstdStream::walk_frame(ArchiveInput& input, const ZstdFrameHeader& header, char* decoded,
                            size_t decoded_size, EntryOutput& output) {
    input.skip(header.size);
    const uint64_t blocks_begin = input.file_offset();
    FrameOutput frame(*this, output);
    // The gathered bytes point into the input buffer, which reading more overwrites.
    auto flush = [&] { return output.flush(); };
    const PlainRun run = walk_plain_blocks(
        input, zstd_block_size_limit(header.window), decoded,
        [&](std::string_view bytes, bool in_input) { return frame.take(bytes, in_input); }, flush);
    // The decoder checks the declared size at the end of the last block, unless that block has no
    // bytes at all (nor a byte to repeat): then the frame ends unchecked, however large it says
    // it is.
    bool check_size = header.content_size.has_value();
    switch (run) {
        case PlainRun::LastBlock:
            break;
        case PlainRun::EmptyLastBlock:
            check_size = false;
            break;
        case PlainRun::CompressedBlock:
            if (!output.flush() ||
                !decode_rest_of_frame(input, header, blocks_begin, decoded, decoded_size, frame))
                return false;
            check_size = false;  // the decoder's to check, as the rest of the frame's size
            break;
        case PlainRun::InputEnd:  // the entry ends inside the frame
            return refuse(ZIP_ER_COMPRESSED_DATA);
        case PlainRun::Cut:
            return cut_short(input);
        case PlainRun::Refused:
            return refuse(ZIP_ER_COMPRESSED_DATA);
        case PlainRun::NotTaken:
            return false;
    }
    if (check_size && frame.produced != *header.content_size) return refuse(ZIP_ER_COMPRESSED_DATA);
    if (header.has_checksum) {
        if (!fill(input, 4, flush)) return cut_short(input);
        if (read_checksum(input.begin()) != static_cast<uint32_t>(XXH64_digest(&frame.hash)))
            return refuse(ZIP_ER_COMPRESSED_DATA);
        input.skip(4);
    }
    return output.flush();
}

bool ZstdStream::decode_rest_of_frame(ArchiveInput& input, const ZstdFrameHeader& header,
                                      uint64_t blocks_begin, char* decoded, size_t decoded_size,
                                      FrameOutput& frame) {
    const uint64_t keep = std::min(header.window, frame.produced);
    const std::unique_ptr<char[]> history = read_history(
        input, blocks_begin, frame.produced, keep, zstd_block_size_limit(header.window), decoded);
    if (!history) return false;
    ZSTD_DCtx* context = zstd_.get();
    if (keep > 0 && ZSTD_isError(ZSTD_DCtx_refPrefix(context, history.get(), keep))) return false;
    // The header below may round the window up: the frame's own is the one its matches keep to.
    feed_.restart(header.window);
    // The frame goes on as one of the same window without a checksum (checked here): magic
    // number, descriptor byte, window byte, and the size left of the declared one, which the
    // decoder checks as it would the whole frame's. A size already passed is one no output meets.
    std::string lead{static_cast<char>(kZstdMagic & 0xff),
                     static_cast<char>((kZstdMagic >> 8) & 0xff),
                     static_cast<char>((kZstdMagic >> 16) & 0xff),
                     static_cast<char>(kZstdMagic >> 24),
                     static_cast<char>(header.content_size ? 0xC0 : 0x00),
                     static_cast<char>(header.window_descriptor.value_or(
                         zstd_window_descriptor_for(header.window)))};
    if (header.content_size) {
        constexpr uint64_t kNeverMet = uint64_t{1} << 62;
        const uint64_t left = *header.content_size >= frame.produced
                                  ? *header.content_size - frame.produced
                                  : kNeverMet;
        for (int i = 0; i < 8; ++i) lead += static_cast<char>((left >> (8 * i)) & 0xff);
    }
    const bool decoded_rest =
        decode_frame(input, lead, decoded, decoded_size, frame.output, &frame);
    // The decoder must not keep a prefix that is about to be freed, also when it failed midway.
    ZSTD_DCtx_reset(context, ZSTD_reset_session_only);
    ZSTD_DCtx_refPrefix(context, nullptr, 0);
    return decoded_rest;
}

bool ZstdStream::decode_frame(ArchiveInput& input, std::string_view lead, char* decoded,
                              size_t decoded_size, EntryOutput& output, FrameOutput* frame) {
    ZSTD_DCtx* context = zstd_.get();
    auto emit = [&](size_t size) {
        const std::string_view bytes(decoded, size);
        if (frame) {
            XXH64_update(&frame->hash, bytes.data(), bytes.size());
            frame->produced += size;
        }
        return write_out(output, bytes, false);
    };
    // What the decoder refuses is refused; only its running out of memory is not a verdict.
    auto decoder_failed = [&](size_t error) {
        return ZSTD_getErrorCode(error) == ZSTD_error_memory_allocation
                   ? false
                   : refuse(ZIP_ER_COMPRESSED_DATA);
    };
    ZSTD_inBuffer head{lead.data(), lead.size(), 0};
    while (head.pos < head.size) {
        ZSTD_outBuffer out{decoded, decoded_size, 0};
        const size_t before = head.pos;
        const size_t hint = feed_.decompress(context, out, head);
        if (ZSTD_isError(hint)) return decoder_failed(hint);
        if (out.pos != 0 || head.pos == before) return false;
    }
    for (;;) {
        ZSTD_inBuffer in{input.begin(), input.available(), 0};
        ZSTD_outBuffer out{decoded, decoded_size, 0};
        const size_t hint = feed_.decompress(context, out, in);
        input.skip(in.pos);
        if (ZSTD_isError(hint)) return decoder_failed(hint);
        if (out.pos > 0 && !emit(out.pos)) return false;
        // 0 once the frame has ended and all of it is out; the decoder stops at its end.
        if (hint == 0) return true;
        // Some progress: the decoder goes on with what it has before it is given more.
        if (out.pos > 0 || in.pos > 0) continue;
        if (!input.read_more()) return cut_short(input);
    }
}

}  // namespace wf
