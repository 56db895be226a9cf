#include "library/archive/deflate/deflate_stream.h"

#include <algorithm>
#include <cstdint>

namespace wf {
namespace {

// Block types of the deflate format (RFC 1951, 3.2.3).
constexpr unsigned kStoredBlock = 0;
constexpr unsigned kReservedBlock = 3;
// Pieces gathered before recent_ takes the last of them: bounds the list for tiny blocks.
constexpr size_t kMaxStoredPieces = 64;

}  // namespace

DeflateStream::~DeflateStream() {
    if (zlib_) inflateEnd(zlib_.get());
}

bool DeflateStream::restart_zlib() {
    if (!zlib_) {
        auto stream = std::make_unique<z_stream>();
        if (inflateInit2(stream.get(), -MAX_WBITS) != Z_OK) return false;
        zlib_ = std::move(stream);
        return true;
    }
    return inflateReset(zlib_.get()) == Z_OK;
}

bool DeflateStream::write(ArchiveInput& input, char* decoded, size_t decoded_size,
                          EntryOutput& output) {
    if (!restart_zlib()) return false;
    recent_.clear();
    stored_pieces_.clear();
    // Bits of the byte before input.begin() that the next block header starts with.
    unsigned unused_bits = 0;
    bool zlib_decoded_last = false;  // the block before was zlib's, not a stored one
    for (;;) {
        // A block header: BFINAL, then two bits of type, least significant bit first.
        if (unused_bits < 3 && input.available() == 0 && !input.read_more()) return false;
        const unsigned before = unused_bits == 0 ? 0u : input.begin()[-1] >> (8 - unused_bits);
        const unsigned header =
            (unused_bits >= 3 ? before : before | (input.begin()[0] << unused_bits)) & 7u;
        const unsigned type = header >> 1;
        if (type == kReservedBlock) return false;
        BlockEnd end;
        if (type == kStoredBlock) {
            if (zlib_decoded_last) {
                // zlib has decoded up to here: what it made is what back-references reach.
                uInt size = RecentOutput::kWindow;
                std::unique_ptr<char[]> window(new char[size]);
                if (inflateGetDictionary(zlib_.get(), reinterpret_cast<Bytef*>(window.get()),
                                         &size) != Z_OK)
                    return false;
                recent_.clear();
                recent_.append(std::string_view(window.get(), size));
            }
            // The rest of the header's byte is padding.
            if (unused_bits < 3) input.skip(1);
            end = copy_stored_blocks(input, output, (header & 1) != 0);
            if (end == BlockEnd::NextBlock) {
                const std::string_view window = recent_.in_order();
                if (!restart_zlib() ||
                    (!window.empty() &&
                     inflateSetDictionary(zlib_.get(),
                                          reinterpret_cast<const Bytef*>(window.data()),
                                          static_cast<uInt>(window.size())) != Z_OK))
                    return false;
                unused_bits = 0;
            }
            zlib_decoded_last = false;
        } else {
            end = inflate_coded_blocks(input, decoded, decoded_size, output, unused_bits);
            zlib_decoded_last = true;
        }
        if (end == BlockEnd::StreamEnd) return true;
        if (end == BlockEnd::Failed) return false;
    }
}

// Runs zlib from input.begin() (and the bits it holds) up to the next block header.
DeflateStream::BlockEnd DeflateStream::inflate_coded_blocks(ArchiveInput& input, char* decoded,
                                                            size_t decoded_size,
                                                            EntryOutput& output,
                                                            unsigned& unused_bits) {
    z_stream& z = *zlib_;
    bool output_full = false;      // the decoder may hold more without new input
    bool last_block_done = false;  // zlib ends the stream without more input
    for (;;) {
        if (input.available() == 0 && !output_full && !last_block_done && !input.read_more())
            return BlockEnd::Failed;  // ends before the stream
        z.next_in = const_cast<Bytef*>(input.begin());
        z.avail_in = static_cast<uInt>(input.available());
        z.next_out = reinterpret_cast<Bytef*>(decoded);
        z.avail_out = static_cast<uInt>(decoded_size);
        // Z_BLOCK: zlib stops at every block boundary, where a stored block may be taken over.
        const int result = ::inflate(&z, Z_BLOCK);
        input.consume_to(z.next_in);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return BlockEnd::Failed;
        const size_t produced = decoded_size - z.avail_out;
        if (produced > 0 && !output.write(std::string_view(decoded, produced)))
            return BlockEnd::Failed;
        if (result == Z_STREAM_END) return BlockEnd::StreamEnd;
        if (result == Z_BUF_ERROR && produced == 0 && z.avail_in != 0) return BlockEnd::Failed;
        output_full = z.avail_out == 0;
        // At a block boundary zlib holds fewer than eight bits, those of the last byte it took;
        // it stops there after the last block too, with no header to follow.
        last_block_done = (z.data_type & (128 | 64)) == (128 | 64);
        if ((z.data_type & 128) != 0 && !last_block_done) {
            unused_bits = static_cast<unsigned>(z.data_type & 7);
            return BlockEnd::NextBlock;
        }
    }
}

// From just past a stored block's header bits, on through the stored blocks after it.
DeflateStream::BlockEnd DeflateStream::copy_stored_blocks(ArchiveInput& input, EntryOutput& output,
                                                          bool final) {
    for (;;) {
        while (input.available() < 4)
            if (!read_more_stored(input, output)) return BlockEnd::Failed;
        const unsigned char* lengths = input.begin();
        const unsigned length = lengths[0] | (lengths[1] << 8);
        const unsigned complement = lengths[2] | (lengths[3] << 8);
        if (length != (~complement & 0xffffu)) return BlockEnd::Failed;
        input.skip(4);
        for (size_t left = length; left > 0;) {
            if (input.available() == 0 && !read_more_stored(input, output)) return BlockEnd::Failed;
            const size_t count = std::min(left, input.available());
            const std::string_view piece(reinterpret_cast<const char*>(input.begin()), count);
            if (!output.gather(piece)) return BlockEnd::Failed;
            stored_pieces_.push_back(piece);
            if (stored_pieces_.size() == kMaxStoredPieces) keep_stored_pieces();
            input.skip(count);
            left -= count;
        }
        if (final) return output.flush() ? BlockEnd::StreamEnd : BlockEnd::Failed;
        // The next header starts on a byte of its own.
        if (input.available() == 0 && !read_more_stored(input, output)) return BlockEnd::Failed;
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
    if (!output.flush()) return false;
    keep_stored_pieces();
    return input.read_more();
}

void DeflateStream::keep_stored_pieces() {
    recent_.append_tail(stored_pieces_.data(), stored_pieces_.size());
    stored_pieces_.clear();
}

}  // namespace wf
