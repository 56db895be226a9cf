#include "library/archive/zstd/zstd_stream.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace wf {
namespace {

enum class PlainRun { LastBlock, CompressedBlock, InputEnd, Failed };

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
        if (!fill(input, kZstdBlockHeaderSize, before_read)) return PlainRun::Failed;
        const ZstdBlockHeader block = read_zstd_block_header(input.begin());
        if (block.type == ZstdBlockType::Reserved || block.size > block_limit)
            return PlainRun::Failed;
        if (block.type == ZstdBlockType::Compressed) return PlainRun::CompressedBlock;
        input.skip(kZstdBlockHeaderSize);
        if (block.type == ZstdBlockType::Rle) {
            if (!fill(input, 1, before_read)) return PlainRun::Failed;
            std::memset(repeat, input.begin()[0], block.size);
            input.skip(1);
            if (!take(std::string_view(repeat, block.size), false)) return PlainRun::Failed;
        } else {
            for (size_t left = block.size; left > 0;) {
                if (!fill(input, 1, before_read)) return PlainRun::Failed;
                const size_t count = std::min(left, input.available());
                const std::string_view slice(reinterpret_cast<const char*>(input.begin()), count);
                if (!take(slice, true)) return PlainRun::Failed;
                input.skip(count);
                left -= count;
            }
        }
        if (block.last) return PlainRun::LastBlock;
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

void ZstdStream::FreeZstd::operator()(void* context) const {
    ZSTD_freeDCtx(static_cast<ZSTD_DCtx*>(context));
}

bool ZstdStream::FrameOutput::take(std::string_view bytes, bool in_input) {
    hash.update(bytes);
    produced += bytes.size();
    return in_input ? output.gather(bytes) : output.write(bytes);
}

bool ZstdStream::write(ArchiveInput& input, char* decoded, size_t decoded_size,
                       EntryOutput& output) {
    if (!zstd_) zstd_.reset(ZSTD_createDCtx());
    if (!zstd_) return false;
    for (;;) {
        if (input.available() == 0) {
            if (input.read_whole()) return true;
            if (!input.read_more()) return false;
        }
        if (!write_frame(input, decoded, decoded_size, output)) return false;
    }
}

bool ZstdStream::write_frame(ArchiveInput& input, char* decoded, size_t decoded_size,
                             EntryOutput& output) {
    auto* context = static_cast<ZSTD_DCtx*>(zstd_.get());
    if (ZSTD_isError(ZSTD_DCtx_reset(context, ZSTD_reset_session_only))) return false;
    if (!fill(input, kZstdFrameStart)) return false;
    const std::optional<size_t> header_size = zstd_frame_header_size(input.begin());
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
    FrameOutput frame{output, XxHash64(), 0};
    // The gathered bytes point into the input buffer, which reading more overwrites.
    auto flush = [&] { return output.flush(); };
    const PlainRun run = walk_plain_blocks(
        input, zstd_block_size_limit(header.window), decoded,
        [&](std::string_view bytes, bool in_input) { return frame.take(bytes, in_input); }, flush);
    if (run == PlainRun::CompressedBlock) {
        if (!output.flush() ||
            !decode_rest_of_frame(input, header, blocks_begin, decoded, decoded_size, frame))
            return false;
    } else if (run != PlainRun::LastBlock) {
        return false;
    }
    if (header.content_size && frame.produced != *header.content_size) return false;
    if (header.has_checksum) {
        if (!fill(input, 4, flush) ||
            read_checksum(input.begin()) != static_cast<uint32_t>(frame.hash.digest()))
            return false;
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
    auto* context = static_cast<ZSTD_DCtx*>(zstd_.get());
    if (keep > 0 && ZSTD_isError(ZSTD_DCtx_refPrefix(context, history.get(), keep))) return false;
    // The frame goes on as one of the same window without a checksum (checked here) or a size:
    // magic number, descriptor byte, window byte.
    const unsigned char lead[] = {
        kZstdMagic & 0xff,
        (kZstdMagic >> 8) & 0xff,
        (kZstdMagic >> 16) & 0xff,
        kZstdMagic >> 24,
        0,
        header.window_descriptor.value_or(zstd_window_descriptor_for(header.window))};
    const bool decoded_rest =
        decode_frame(input, std::string_view(reinterpret_cast<const char*>(lead), sizeof lead),
                     decoded, decoded_size, frame.output, &frame);
    // The decoder must not keep a prefix that is about to be freed, also when it failed midway.
    ZSTD_DCtx_reset(context, ZSTD_reset_session_only);
    ZSTD_DCtx_refPrefix(context, nullptr, 0);
    return decoded_rest;
}

bool ZstdStream::decode_frame(ArchiveInput& input, std::string_view lead, char* decoded,
                              size_t decoded_size, EntryOutput& output, FrameOutput* frame) {
    auto* context = static_cast<ZSTD_DCtx*>(zstd_.get());
    auto emit = [&](size_t size) {
        const std::string_view bytes(decoded, size);
        if (frame) {
            frame->hash.update(bytes);
            frame->produced += size;
        }
        return output.write(bytes);
    };
    ZSTD_inBuffer head{lead.data(), lead.size(), 0};
    while (head.pos < head.size) {
        ZSTD_outBuffer out{decoded, decoded_size, 0};
        const size_t before = head.pos;
        if (ZSTD_isError(ZSTD_decompressStream(context, &out, &head)) || out.pos != 0 ||
            head.pos == before)
            return false;
    }
    for (;;) {
        ZSTD_inBuffer in{input.begin(), input.available(), 0};
        ZSTD_outBuffer out{decoded, decoded_size, 0};
        const size_t hint = ZSTD_decompressStream(context, &out, &in);
        input.skip(in.pos);
        if (ZSTD_isError(hint)) return false;
        if (out.pos > 0 && !emit(out.pos)) return false;
        // 0 once the frame has ended and all of it is out; the decoder stops at its end.
        if (hint == 0) return true;
        // A full output buffer may leave more in the decoder; otherwise it wants input.
        if (out.pos < out.size && !input.read_more()) return false;
    }
}

}  // namespace wf
