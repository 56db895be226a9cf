/*
 * Parses the fixed bit layouts of Zstandard frame, skippable-frame and block headers from raw
 * bytes, keeping no state. A caller first sizes the frame header from its first five bytes, then
 * reads that many and has them parsed. The functions take bare pointers and check no lengths, so
 * the caller must have the bytes at hand.
 */
#include "library/archive/zstd/zstd_frame.h"

#include <algorithm>
#include <bit>

namespace wf {
namespace {

constexpr unsigned kMinWindowLog = 10;

uint64_t read_little_endian(const unsigned char* bytes, size_t count) {
    uint64_t value = 0;
    for (size_t i = count; i > 0; --i) value = (value << 8) | bytes[i - 1];
    return value;
}

bool is_single_segment(unsigned char descriptor) {
    return (descriptor & 0x20) != 0;
}

size_t dictionary_id_bytes(unsigned char descriptor) {
    constexpr size_t kBytes[] = {0, 1, 2, 4};
    return kBytes[descriptor & 3];
}

// Flags 1, 2 and 3 give 2, 4 and 8 bytes. Flag 0 means one byte in a single-segment frame, which
// must state its size, and no field otherwise.
size_t content_size_bytes(unsigned char descriptor) {
    const unsigned flag = descriptor >> 6;
    if (flag == 0) return is_single_segment(descriptor) ? 1 : 0;
    return size_t{1} << flag;
}

}  // namespace

std::optional<size_t> zstd_frame_header_size(const unsigned char* start) {
    if (read_little_endian(start, 4) != kZstdMagic) return std::nullopt;
    const unsigned char descriptor = start[4];
    if ((descriptor & 0x08) != 0) return std::nullopt;  // reserved
    return kZstdFrameStart + (is_single_segment(descriptor) ? 0 : 1) +
           dictionary_id_bytes(descriptor) + content_size_bytes(descriptor);
}

std::optional<uint64_t> zstd_skippable_frame_size(const unsigned char* start) {
    constexpr uint32_t kSkippableMagic = 0x184D2A50;
    constexpr uint32_t kSkippableMagicMask = 0xFFFFFFF0;
    // Read for each of what may be millions of frames: two fixed loads, no loop over a count.
    const auto word = [](const unsigned char* p) {
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    };
    if ((word(start) & kSkippableMagicMask) != kSkippableMagic) return std::nullopt;
    // Added in 64 bits, since a 32-bit sum would wrap for sizes near 4 GiB.
    return kZstdSkippableHeaderSize + uint64_t{word(start + 4)};
}

ZstdFrameHeader read_zstd_frame_header(const unsigned char* header) {
    const unsigned char descriptor = header[4];
    ZstdFrameHeader frame;
    frame.has_checksum = (descriptor & 0x04) != 0;
    frame.has_dictionary_id = dictionary_id_bytes(descriptor) != 0;
    const unsigned char* p = header + kZstdFrameStart;
    if (!is_single_segment(descriptor)) {
        const unsigned char window = *p++;
        // The upper five bits are the exponent, the lower three add eighths: byte 0x0A gives 2048
        // + 2 * 256 = 2560.
        const uint64_t base = uint64_t{1} << (kMinWindowLog + (window >> 3));
        frame.window = base + (base / 8) * (window & 7);
        frame.window_descriptor = window;
    }
    p += dictionary_id_bytes(descriptor);
    if (const size_t bytes = content_size_bytes(descriptor); bytes > 0) {
        // The two-byte form starts at 256: smaller sizes have the one-byte form.
        frame.content_size = read_little_endian(p, bytes) + (bytes == 2 ? 256 : 0);
        p += bytes;
    }
    // The content size is set here, as a single-segment header has a size field of at least one
    // byte.
    if (is_single_segment(descriptor)) frame.window = *frame.content_size;
    frame.size = static_cast<size_t>(p - header);
    return frame;
}

// Rounds up to a power of two, leaving the eighths zero: 5000 bytes give log 13, so byte 24 and a
// window of 8192.
unsigned char zstd_window_descriptor_for(uint64_t size) {
    const unsigned log = std::max<unsigned>(kMinWindowLog, std::bit_width(size > 0 ? size - 1 : 0));
    return static_cast<unsigned char>((log - kMinWindowLog) << 3);
}

ZstdBlockHeader read_zstd_block_header(const unsigned char* header) {
    const auto bits = static_cast<uint32_t>(read_little_endian(header, kZstdBlockHeaderSize));
    // Bit 0 marks the last block, bits 1 and 2 the type, the other 21 the size: bytes 45 00 00
    // (hex) are a last compressed block of 8 bytes.
    return {(bits & 1) != 0, static_cast<ZstdBlockType>((bits >> 1) & 3), bits >> 3};
}

uint32_t zstd_block_size_limit(uint64_t window) {
    return static_cast<uint32_t>(std::min<uint64_t>(window, kZstdMaxBlockSize));
}

}  // namespace wf
