/*
 * Walks a Zstandard stream ahead of the decoder to find the byte it must not pass. allowed() gives
 * the bytes on offer to advance(), a state machine over headers, block contents and checksums that
 * can pause at any byte and go on in the next call. Each finished compressed block goes to the
 * offset check, and the first one that fails fixes stop_at_. Two positions tie this together:
 * taken_, moved on by took(), and ahead_.taken, which says how far the bytes have been looked at.
 */
#include "library/archive/zstd/zstd_window_watch.h"

#include <algorithm>
#include <cstring>

namespace wf {

// Looking starts again at taken_, so anything seen beyond it is forgotten, as is a pending stop.
// took() must therefore have counted every byte before the new frame.
void ZstdWindowWatch::restart(std::optional<uint64_t> window) {
    ahead_ = Position{};
    ahead_.taken = taken_;
    window_override_ = window;
    block_.clear();
    stop_at_ = kNowhere;
}

// Also runs after a frame header, where last_block is still false, so the first block header comes
// next. It leaves block_size alone because allowed() reads it afterwards.
void ZstdWindowWatch::after_block() {
    if (!ahead_.last_block) {
        ahead_.part = Part::BlockHeader;
        ahead_.header_size = 0;
        ahead_.header_needed = kZstdBlockHeaderSize;
    } else if (ahead_.has_checksum && !ahead_.in_checksum) {
        ahead_.part = Part::Skip;
        ahead_.in_checksum = true;
        ahead_.left = 4;
    } else {
        ahead_.part = Part::Off;  // the frame has ended: the decoder stops here
    }
}

size_t ZstdWindowWatch::advance(const unsigned char* bytes, size_t size, bool& block_ended) {
    Position& at = ahead_;
    size_t done = 0;
    while (done < size) {
        const size_t rest = size - done;
        switch (at.part) {
            case Part::Off:
                at.taken += rest;
                return size;
            case Part::FrameHeader:
            case Part::BlockHeader: {
                const size_t count = std::min(rest, at.header_needed - at.header_size);
                std::memcpy(at.header + at.header_size, bytes + done, count);
                at.header_size += count;
                done += count;
                at.taken += count;
                if (at.header_size < at.header_needed) break;
                // The length of a frame header shows only in its first bytes, so it is gathered in
                // two rounds: kZstdFrameStart bytes, then the rest behind them.
                if (at.part == Part::FrameHeader && at.header_needed == kZstdFrameStart) {
                    // A skippable frame, or bytes the decoder refuses: nothing to look at.
                    const std::optional<size_t> header_size = zstd_frame_header_size(at.header);
                    if (!header_size)
                        at.part = Part::Off;
                    else
                        at.header_needed = *header_size;
                    break;
                }
                if (at.part == Part::FrameHeader) {
                    const ZstdFrameHeader header = read_zstd_frame_header(at.header);
                    check_.start_frame(window_override_.value_or(header.window));
                    at.has_checksum = header.has_checksum;
                    after_block();
                    break;
                }
                const ZstdBlockHeader block = read_zstd_block_header(at.header);
                at.last_block = block.last;
                if (block.type == ZstdBlockType::Reserved) {
                    at.part = Part::Off;  // the decoder's to refuse
                } else if (block.type == ZstdBlockType::Compressed && block.size > 0) {
                    at.part = Part::CompressedBlock;
                    at.left = at.block_size = block.size;
                } else {
                    at.part = Part::Skip;
                    // A run-length block stores a single byte whatever its size: with size 1000 it
                    // skips 1 byte, where a raw block skips 1000.
                    at.left = block.type == ZstdBlockType::Rle ? 1 : block.size;
                    if (at.left == 0) after_block();
                }
                break;
            }
            case Part::Skip:
            case Part::CompressedBlock: {
                const size_t count = static_cast<size_t>(std::min<uint64_t>(rest, at.left));
                done += count;
                at.taken += count;
                at.left -= count;
                if (at.left > 0) break;
                if (at.part == Part::CompressedBlock) {
                    // Returning here, even with bytes left over, lets allowed() check this block
                    // before the next one is looked at.
                    after_block();
                    block_ended = true;
                    return done;
                }
                if (at.in_checksum)
                    at.part = Part::Off;
                else
                    after_block();
                break;
            }
        }
    }
    return done;
}

std::optional<size_t> ZstdWindowWatch::allowed(const unsigned char* bytes, size_t size) {
    const uint64_t end = taken_ + size;
    while (stop_at_ == kNowhere && ahead_.taken < end) {
        // Bytes may be offered again after they were looked at: with taken_ at 100 and
        // ahead_.taken at 120, looking goes on from offset 20.
        const size_t from = static_cast<size_t>(ahead_.taken - taken_);
        const bool inside_block = ahead_.part == Part::CompressedBlock;
        bool block_ended = false;
        const size_t done = advance(bytes + from, size - from, block_ended);
        if (block_ended) {
            const uint32_t block_size = ahead_.block_size;
            const unsigned char* content = bytes + from + done - block_size;
            // Only a block with earlier bytes in block_ has to be joined up; one that lies whole
            // in these bytes is checked in place.
            if (inside_block && !block_.empty()) {
                block_.insert(block_.end(), bytes + from, bytes + from + done);
                content = block_.data();
            }
            // A block in bytes 10 to 19 leaves ahead_.taken at 20, so a refusal sets stop_at_ to
            // 19.
            if (check_.check_block(content, block_size) == ZstdOffsetCheck::Verdict::Exceeds)
                stop_at_ = ahead_.taken - 1;
            block_.clear();
        } else if (ahead_.part == Part::CompressedBlock) {
            // The block goes on past these bytes: what is here of it is kept for its check.
            const size_t first = inside_block ? from : size - (ahead_.block_size - ahead_.left);
            // For a block begun in these bytes, size 64, block_size 50 and 20 left mean that 30
            // bytes are here, from offset 34.
            block_.insert(block_.end(), bytes + first, bytes + size);
        }
    }
    if (stop_at_ == kNowhere) return size;
    // With stop_at_ at 19 and nothing taken, an offer of 32 bytes allows 19; once those are taken,
    // nothing more is allowed.
    if (stop_at_ <= taken_) return std::nullopt;
    return static_cast<size_t>(std::min<uint64_t>(size, stop_at_ - taken_));
}

}  // namespace wf
