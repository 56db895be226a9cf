#pragma once
// The parts of a Zstandard frame (RFC 8878, 3.1.1) read without the decoder: the frame header
// and the 3-byte block headers that follow it.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace wf {

inline constexpr uint32_t kZstdMagic = 0xFD2FB528;
// Bytes that give a frame header's size: the magic number and the descriptor byte.
inline constexpr size_t kZstdFrameStart = 5;
inline constexpr size_t kZstdBlockHeaderSize = 3;
// A frame header's largest size: magic number, descriptor, window, dictionary and content size.
inline constexpr size_t kZstdFrameHeaderMax = 18;
// A skippable frame's header: one of 16 magic numbers and the size of the bytes that follow.
inline constexpr size_t kZstdSkippableHeaderSize = 8;
inline constexpr uint32_t kZstdMaxBlockSize = 128 * 1024;
// Windows larger than this the decoder refuses unless told otherwise
// (ZSTD_WINDOWLOG_LIMIT_DEFAULT).
inline constexpr uint64_t kZstdDefaultWindowLimit = 1ull << 27;

struct ZstdFrameHeader {
    size_t size = 0;  // bytes, the magic number included
    uint64_t window = 0;
    std::optional<uint64_t> content_size;
    bool has_checksum = false;
    bool has_dictionary_id = false;
    // The window descriptor byte; absent in single-segment frames, whose window is their size.
    std::optional<unsigned char> window_descriptor;
};

// The size of the header that begins with these kZstdFrameStart bytes; nullopt when they are not
// the start of a Zstandard frame (another magic number, a reserved bit set).
std::optional<size_t> zstd_frame_header_size(const unsigned char* start);

// The bytes a skippable frame that begins with these kZstdSkippableHeaderSize bytes takes, its
// header included; nullopt when they do not begin one.
std::optional<uint64_t> zstd_skippable_frame_size(const unsigned char* start);

// Reads a whole header, of the size zstd_frame_header_size gave.
ZstdFrameHeader read_zstd_frame_header(const unsigned char* header);

// The descriptor byte of the smallest window that holds `size` bytes (at least 1 KiB).
unsigned char zstd_window_descriptor_for(uint64_t size);

enum class ZstdBlockType { Raw = 0, Rle = 1, Compressed = 2, Reserved = 3 };

struct ZstdBlockHeader {
    bool last = false;
    ZstdBlockType type = ZstdBlockType::Raw;
    // Raw and compressed blocks: the bytes that follow the header. RLE blocks: the bytes the
    // one byte that follows stands for.
    uint32_t size = 0;
};

ZstdBlockHeader read_zstd_block_header(const unsigned char* header);

// The largest block content a frame with this window may have.
uint32_t zstd_block_size_limit(uint64_t window);

}  // namespace wf
