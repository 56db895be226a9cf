#include "library/archive/bzip2/bzip2_decoder.h"

#include <cstdint>
#include <memory>
#include <new>

#include "library/archive/bzip2/bzip2_bit_reader.h"
#include "library/archive/bzip2/bzip2_block_symbols.h"
#include "library/archive/bzip2/bzip2_crc.h"
#include "library/archive/bzip2/bzip2_inverse_bwt.h"
#include "library/archive/bzip2/bzip2_randomised.h"
#include "library/archive/bzip2/bzip2_runs.h"

namespace wf {
namespace {

constexpr uint64_t kBlockMagic = 0x314159265359;
constexpr uint64_t kEndMagic = 0x177245385090;
constexpr uint32_t kBlockSizeUnit = 100000;

// The buffers a block's text is rebuilt in, sized by the longest block so far: a stream's header
// states only the size its blocks stay within, and the blocks of small entries are far smaller.
class BlockText {
public:
    // Room for a block of `length` bytes (and the text's one byte more); false when there is no
    // memory for it.
    bool fit(uint32_t length) {
        if (length <= capacity_) return true;
        capacity_ = 0;
        text_.reset(new (std::nothrow) uint8_t[length + 1]);
        forward_.reset(new (std::nothrow) uint32_t[length]);
        backward_.reset(new (std::nothrow) uint32_t[length]);
        if (!text_ || !forward_ || !backward_) return false;
        capacity_ = length;
        return true;
    }
    uint8_t* text() { return text_.get(); }
    Bzip2InverseBwtScratch bwt_scratch() { return {forward_.get(), backward_.get()}; }

private:
    uint32_t capacity_ = 0;
    std::unique_ptr<uint8_t[]> text_;
    std::unique_ptr<uint32_t[]> forward_;
    std::unique_ptr<uint32_t[]> backward_;
};

uint64_t read_48(Bzip2BitReader& bits) {
    const uint64_t high = bits.read(24);
    return high << 24 | bits.read(24);
}

uint32_t read_32(Bzip2BitReader& bits) {
    const uint32_t high = bits.read(16);
    return high << 16 | bits.read(16);
}

using Outcome = Bzip2Decode::Outcome;

// Decodes one block (its magic already read) and appends its bytes at out + written.
Outcome decode_block(Bzip2BitReader& bits, Bzip2LastColumn& column, BlockText& buffers,
                     uint8_t* out, size_t out_size, size_t& written, uint32_t& combined_crc) {
    const uint32_t stored_crc = read_32(bits);
    const bool randomised = bits.read_bit();
    const uint32_t origin = bits.read(24);
    const Bzip2BlockRead read = read_block_symbols(bits, column);
    if (read == Bzip2BlockRead::NoMemory) return Outcome::NoMemory;
    if (read != Bzip2BlockRead::Read || bits.overran()) return Outcome::Invalid;
    if (origin >= column.length) return Outcome::Invalid;
    if (!buffers.fit(column.length)) return Outcome::NoMemory;

    uint8_t* const text = buffers.text();
    invert_bwt(column.bytes.get(), column.length, column.counts, origin, buffers.bwt_scratch(),
               text);
    // The byte after the text was flipped as well, when it was due.
    if (randomised) undo_randomisation(text, column.length + 1);
    const ExpandedRuns expanded =
        expand_runs(text, column.length, out + written, out_size - written);
    // libbz2 hands a block's bytes out before it checks them: they count as written.
    written += expanded.written;
    if (expanded.fault == ExpandedRuns::Fault::Overflow) return Outcome::Longer;
    if (expanded.fault != ExpandedRuns::Fault::None) return Outcome::Invalid;
    if (bzip2_crc(out + written - expanded.written, expanded.written) != stored_crc)
        return Outcome::Invalid;
    combined_crc = (combined_crc << 1 | combined_crc >> 31) ^ stored_crc;
    return Outcome::Decoded;
}

}  // namespace

Bzip2Decode decode_bzip2(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size) {
    if (in_size < 4 || in[0] != 'B' || in[1] != 'Z' || in[2] != 'h' || in[3] < '1' || in[3] > '9')
        return {Outcome::Invalid, 0};
    const uint32_t max_block_length = static_cast<uint32_t>(in[3] - '0') * kBlockSizeUnit;
    Bzip2BitReader bits(in + 4, in_size - 4);
    Bzip2LastColumn column;
    column.max_length = max_block_length;
    BlockText buffers;
    size_t written = 0;
    uint32_t combined_crc = 0;
    for (;;) {
        const uint64_t magic = read_48(bits);
        if (magic == kEndMagic) break;
        if (magic != kBlockMagic) return {Outcome::Invalid, written};
        const Outcome block =
            decode_block(bits, column, buffers, out, out_size, written, combined_crc);
        if (block != Outcome::Decoded) return {block, written};
    }
    if (read_32(bits) != combined_crc || bits.overran()) return {Outcome::Invalid, written};
    return {written == out_size ? Outcome::Decoded : Outcome::Shorter, written};
}

}  // namespace wf
