#pragma once
// Follows the bytes handed to libzstd's streaming decoder through the structure of the frames
// (headers, blocks, checksums) and has each compressed block's matches checked against the
// frame's window (zstd_offset_check.h) before the decoder is handed the block's last byte: a block
// refused here is refused before any of it is written, as the decoder refuses a corrupt one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "library/archive/zstd/zstd_frame.h"
#include "library/archive/zstd/zstd_offset_check.h"

namespace wf {

class ZstdWindowWatch {
public:
    // The next byte starts a frame. `window` stands in for the one its header gives: the rest of
    // a frame handed over behind a header of its own keeps the first part's window.
    void restart(std::optional<uint64_t> window = std::nullopt);

    // How many of these next bytes the decoder may take: all of them, or all but the last byte of
    // a compressed block that reaches past its window. Nullopt once that byte is the next.
    std::optional<size_t> allowed(const unsigned char* bytes, size_t size);

    // The decoder took this many of the next bytes, or they were passed over.
    void took(size_t size) { taken_ += size; }

private:
    enum class Part { FrameHeader, BlockHeader, Skip, CompressedBlock, Off };
    // How far the bytes have been looked at; positions count the bytes since the start.
    struct Position {
        Part part = Part::FrameHeader;
        unsigned char header[kZstdFrameHeaderMax] = {};
        size_t header_size = 0;  // bytes of the frame or block header gathered
        size_t header_needed = kZstdFrameStart;
        bool last_block = false;
        bool has_checksum = false;
        bool in_checksum = false;
        uint64_t left = 0;  // of the bytes skipped or of the compressed block
        uint32_t block_size = 0;
        uint64_t taken = 0;
    };
    static constexpr uint64_t kNowhere = UINT64_MAX;

    // Moves ahead_ over the bytes, up to the end of a compressed block; the bytes gone over.
    size_t advance(const unsigned char* bytes, size_t size, bool& block_ended);
    void after_block();

    uint64_t taken_ = 0;
    Position ahead_;  // never behind taken_: every byte handed over has been looked at
    std::optional<uint64_t> window_override_;
    // The compressed block's bytes looked at so far, when it began before the bytes in hand.
    std::vector<unsigned char> block_;
    uint64_t stop_at_ = kNowhere;  // the last byte of a block that reaches past the window
    ZstdOffsetCheck check_;
};

}  // namespace wf
