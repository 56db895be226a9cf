// Our bzip2 decoder against libbz2's on any stream: both accept it with the same bytes, or both
// reject it. The first four bytes of the input choose the declared size (capped, so that a
// size claim cannot make the run slow), the rest is the stream.
#include <bzlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "library/archive/bzip2/bzip2_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr uint32_t kMaxDeclared = 4 << 20;
    if (size < 4) return 0;
    uint32_t declared;
    std::memcpy(&declared, data, 4);
    declared %= kMaxDeclared;
    const uint8_t* stream = data + 4;
    const size_t stream_size = size - 4;

    std::vector<char> reference(declared + 1);
    auto length = static_cast<unsigned int>(reference.size());
    const bool reference_accepts =
        BZ2_bzBuffToBuffDecompress(reference.data(), &length,
                                   const_cast<char*>(reinterpret_cast<const char*>(stream)),
                                   static_cast<unsigned int>(stream_size), 0, 0) == BZ_OK &&
        length == declared;

    std::vector<uint8_t> ours(declared);
    const bool we_accept = wf::decode_bzip2(stream, stream_size, ours.data(), declared);
    FUZZ_CHECK(we_accept == reference_accepts);
    if (we_accept)
        FUZZ_CHECK(declared == 0 || std::memcmp(ours.data(), reference.data(), declared) == 0);
    return 0;
}
