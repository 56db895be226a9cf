#pragma once
// Decodes a bzip2 stream held whole in memory into a buffer of the size it is declared to decode
// to, accepting and rejecting what libbz2's BZ2_bzBuffToBuffDecompress does: the first stream
// only (bytes after its end are not looked at), every block checksum and the stream checksum
// checked, randomised blocks undone.

#include <cstddef>
#include <cstdint>

namespace wf {

// Whether `in` starts with a whole, faultless bzip2 stream that decodes to exactly out_size bytes
// (written to out). Never reads or writes outside the two buffers, whatever `in` holds.
[[nodiscard]] bool decode_bzip2(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size);

}  // namespace wf
