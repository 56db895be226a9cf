#pragma once
// Decodes a bzip2 stream held whole in memory into a buffer of the size it is declared to decode
// to, with the verdict of libbz2's streaming decoder fed the same bytes: the first stream only
// (bytes after its end are not looked at), every block checksum and the stream checksum checked,
// randomised blocks undone, and a stream cut short anywhere, even in its last checksum, refused.

#include <cstddef>
#include <cstdint>

namespace wf {

struct Bzip2Decode {
    // The first of these that a decode meets, in the order libbz2's streaming decoder meets them
    // as it writes the bytes out.
    enum class Outcome {
        Decoded,   // a whole, faultless stream of exactly out_size bytes
        Invalid,   // a fault in the coded data or a checksum, or the stream cut short
        Longer,    // more bytes than out_size
        Shorter,   // a whole, faultless stream of fewer bytes (`written`) than out_size
        NoMemory,  // no memory for the block buffers
    };
    Outcome outcome = Outcome::Invalid;
    // Bytes written to out; on a fault, those libbz2 hands out before it finds it (the blocks
    // before, and the block whose checksum fails), or all out_size bytes when there are more.
    size_t written = 0;
};

// Never reads or writes outside the two buffers, whatever `in` holds.
[[nodiscard]] Bzip2Decode decode_bzip2(const uint8_t* in, size_t in_size, uint8_t* out,
                                       size_t out_size);

}  // namespace wf
