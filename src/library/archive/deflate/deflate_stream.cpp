#include "library/archive/deflate/deflate_stream.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>

namespace wf {
namespace {

// Block types of the deflate format (RFC 1951, 3.2.3).
constexpr unsigned kStoredBlock = 0;
constexpr unsigned kReservedBlock = 3;
// The fault of a stream zlib refuses (libzip has no code of its own for it).
constexpr int kCorrupt = -1;
// Pieces gathered before recent_ takes the last of them: bounds the list for tiny blocks.
constexpr size_t kMaxStoredPieces = 64;
// Stopping zlib at a block boundary costs a call; blocks of fewer stored bytes than this are
// left to zlib until the input buffer is used up.
constexpr uint64_t kWorthAStop = 256;

// Writes `bytes` (from the input buffer when `gather`), or as many as the declared size leaves
// room for, as the reader hands out the bytes up to the declared size. False when not all fit.
bool emit(EntryOutput& output, std::string_view bytes, bool gather, bool& written) {
    const bool fits = bytes.size() <= output.room();
    if (!fits) bytes = bytes.substr(0, static_cast<size_t>(output.room()));
    written = gather ? output.gather(bytes) : output.write(bytes);
    return fits;
}

}  // namespace

Result<bool> DeflateStream::write(ArchiveInput& input, char* decoded, size_t decoded_size,
                                  EntryOutput& output) {
    zlib_ = inflater_.start();
    if (!zlib_) return false;
    recent_.clear();
    stored_pieces_.clear();
    fault_ = 0;
    write_failed_ = false;
    produced_ = zlib_made_since_stored_ = zlib_taken_at_stop_ = 0;
    // Bits of the byte before input.begin() that the next block header starts with.
    unsigned unused_bits = 0;
    bool zlib_decoded_last = false;  // the block before was zlib's, not a stored one
    BlockEnd end = BlockEnd::NextBlock;
    while (end == BlockEnd::NextBlock) {
        // A block header: BFINAL, then two bits of type, least significant bit first.
        if (unused_bits < 3 && input.available() == 0 && !input.read_more()) {
            end = input_ended(input);
            break;
        }
        const unsigned before = unused_bits == 0 ? 0u : input.begin()[-1] >> (8 - unused_bits);
        const unsigned header =
            (unused_bits >= 3 ? before : before | (input.begin()[0] << unused_bits)) & 7u;
        const unsigned type = header >> 1;
        if (type == kReservedBlock) {
            end = refuse(kCorrupt);
            break;
        }
        // A run taken over after zlib's blocks costs its window twice (read now, set after the
        // run): worth it once zlib has made that many bytes since the last run.
        const bool take_over =
            type == kStoredBlock &&
            (!zlib_decoded_last ||
             zlib_made_since_stored_ >= std::min<uint64_t>(produced_, RecentOutput::kWindow));
        if (take_over) {
            if (zlib_decoded_last && !take_over_from_zlib()) return false;
            // The rest of the header's byte is padding.
            if (unused_bits < 3) input.skip(1);
            end = copy_stored_blocks(input, output, (header & 1) != 0);
            if (end == BlockEnd::NextBlock) {
                if (!restart_zlib_after_stored()) return false;
                unused_bits = 0;
            }
            zlib_decoded_last = false;
        } else {
            // A stored run not worth taking over: zlib reads what the buffer holds without
            // stopping, then stops at block boundaries again.
            end = inflate_coded_blocks(input, decoded, decoded_size, output, unused_bits,
                                       type == kStoredBlock);
            zlib_decoded_last = true;
        }
    }
    if (end == BlockEnd::Failed) {
        if (fault_ == 0) return false;
        return make_error(fault_ == kCorrupt ? inflate_refusal_text() : reader_error_text(fault_));
    }
    // As the reader checks at the stream's end: the CRC-32 first, then the size.
    if (!output.crc_matches()) return make_error(reader_error_text(ZIP_ER_CRC));
    if (output.room() != 0) return make_error(reader_error_text(ZIP_ER_INCONS));
    return true;
}

DeflateStream::BlockEnd DeflateStream::refuse(int zip_error_code) {
    fault_ = zip_error_code;
    return BlockEnd::Failed;
}

// The stored bytes ran out before the stream's end; a read or write error is left to the reader.
DeflateStream::BlockEnd DeflateStream::input_ended(const ArchiveInput& input) {
    return input.read_whole() && !write_failed_ ? refuse(kCorrupt) : BlockEnd::Failed;
}

// zlib has decoded up to here: what it made is what back-references reach.
bool DeflateStream::take_over_from_zlib() {
    if (!dictionary_) dictionary_.reset(new char[RecentOutput::kWindow]);
    uInt size = RecentOutput::kWindow;
    if (inflateGetDictionary(zlib_, reinterpret_cast<Bytef*>(dictionary_.get()), &size) != Z_OK)
        return false;
    recent_.clear();
    recent_.append(std::string_view(dictionary_.get(), size));
    return true;
}

bool DeflateStream::restart_zlib_after_stored() {
    const std::string_view window = recent_.in_order();
    zlib_ = inflater_.start();
    if (!zlib_) return false;
    zlib_made_since_stored_ = zlib_taken_at_stop_ = 0;
    return window.empty() ||
           inflateSetDictionary(zlib_, reinterpret_cast<const Bytef*>(window.data()),
                                static_cast<uInt>(window.size())) == Z_OK;
}

// Runs zlib from input.begin() (and the bits it holds) up to the next block header worth a
// stop; with `skim`, through the rest of the input buffer first.
DeflateStream::BlockEnd DeflateStream::inflate_coded_blocks(ArchiveInput& input, char* decoded,
                                                            size_t decoded_size,
                                                            EntryOutput& output,
                                                            unsigned& unused_bits, bool skim) {
    z_stream& z = *zlib_;
    bool output_full = false;      // the decoder may hold more without new input
    bool last_block_done = false;  // zlib ends the stream without more input
    for (;;) {
        if (input.available() == 0 && !output_full && !last_block_done) {
            if (!input.read_more()) return input_ended(input);
            skim = false;
        }
        z.next_in = const_cast<Bytef*>(input.begin());
        z.avail_in = static_cast<uInt>(input.available());
        z.next_out = reinterpret_cast<Bytef*>(decoded);
        z.avail_out = static_cast<uInt>(decoded_size);
        // Z_BLOCK: zlib stops at every block boundary, where a stored block may be taken over.
        const int result = ::inflate(&z, skim ? Z_NO_FLUSH : Z_BLOCK);
        input.consume_to(z.next_in);
        // What zlib made before a fault is handed out first, as the reader hands it out.
        const size_t produced = decoded_size - z.avail_out;
        bool written = true;
        if (produced > 0 && !emit(output, std::string_view(decoded, produced), false, written))
            return written ? refuse(ZIP_ER_INCONS) : BlockEnd::Failed;
        if (!written) return BlockEnd::Failed;
        produced_ += produced;
        zlib_made_since_stored_ += produced;
        if (result == Z_STREAM_END) return BlockEnd::StreamEnd;
        if (result == Z_DATA_ERROR) return refuse(kCorrupt);
        if (result != Z_OK && result != Z_BUF_ERROR) return BlockEnd::Failed;
        if (result == Z_BUF_ERROR && produced == 0 && z.avail_in != 0) return BlockEnd::Failed;
        output_full = z.avail_out == 0;
        // At a block boundary zlib holds fewer than eight bits, those of the last byte it took;
        // it stops there after the last block too, with no header to follow.
        last_block_done = (z.data_type & (128 | 64)) == (128 | 64);
        if (skim || (z.data_type & 128) == 0 || last_block_done) continue;
        // Tiny blocks are not worth a stop each: zlib takes the rest of the buffer at once.
        const bool tiny = z.total_in - zlib_taken_at_stop_ < kWorthAStop;
        zlib_taken_at_stop_ = z.total_in;
        if (tiny) {
            skim = true;
            continue;
        }
        unused_bits = static_cast<unsigned>(z.data_type & 7);
        return BlockEnd::NextBlock;
    }
}

// From just past a stored block's header bits, on through the stored blocks after it.
DeflateStream::BlockEnd DeflateStream::copy_stored_blocks(ArchiveInput& input, EntryOutput& output,
                                                          bool final) {
    for (;;) {
        while (input.available() < 4)
            if (!read_more_stored(input, output)) return input_ended(input);
        const unsigned char* lengths = input.begin();
        const unsigned length = lengths[0] | (lengths[1] << 8);
        const unsigned complement = lengths[2] | (lengths[3] << 8);
        if (length != (~complement & 0xffffu)) return refuse(kCorrupt);
        input.skip(4);
        for (size_t left = length; left > 0;) {
            if (input.available() == 0 && !read_more_stored(input, output))
                return input_ended(input);
            const size_t count = std::min(left, input.available());
            const std::string_view piece(reinterpret_cast<const char*>(input.begin()), count);
            bool written = true;
            if (!emit(output, piece, true, written))
                return written && output.flush() ? refuse(ZIP_ER_INCONS) : BlockEnd::Failed;
            if (!written) return BlockEnd::Failed;
            produced_ += count;
            stored_pieces_.push_back(piece);
            if (stored_pieces_.size() == kMaxStoredPieces) keep_stored_pieces();
            input.skip(count);
            left -= count;
        }
        if (final) return output.flush() ? BlockEnd::StreamEnd : BlockEnd::Failed;
        // The next header starts on a byte of its own.
        if (input.available() == 0 && !read_more_stored(input, output)) return input_ended(input);
        const unsigned header = input.begin()[0] & 7u;
        if (header >> 1 != kStoredBlock) {
            if (!output.flush()) return BlockEnd::Failed;
            keep_stored_pieces();
            return BlockEnd::NextBlock;
        }
        final = (header & 1) != 0;
        input.skip(1);
    }
}

// The gathered pieces point into the input buffer, which reading more overwrites.
bool DeflateStream::read_more_stored(ArchiveInput& input, EntryOutput& output) {
    write_failed_ = !output.flush();
    if (write_failed_) return false;
    keep_stored_pieces();
    return input.read_more();
}

void DeflateStream::keep_stored_pieces() {
    recent_.append_tail(stored_pieces_.data(), stored_pieces_.size());
    stored_pieces_.clear();
}

}  // namespace wf
