#pragma once
// One bzip2 stream decoded by libbz2 (as the whole-entry path did before it had a decoder of its
// own) and by ours, each into exactly `declared` bytes: nullopt where the decoder refuses it.

#include <bzlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "library/archive/bzip2/bzip2_decoder.h"

namespace wf {

inline std::optional<std::string> reference_decode(const std::string& stream, size_t declared) {
    std::string out(declared + 1, '\0');
    auto length = static_cast<unsigned int>(out.size());
    if (BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(stream.data()),
                                   static_cast<unsigned int>(stream.size()), 0, 0) != BZ_OK ||
        length != declared)
        return std::nullopt;
    out.resize(declared);
    return out;
}

inline std::optional<std::string> our_decode(const std::string& stream, size_t declared) {
    std::string out(declared, '\0');
    if (decode_bzip2(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(),
                     reinterpret_cast<uint8_t*>(out.data()), declared)
            .outcome != Bzip2Decode::Outcome::Decoded)
        return std::nullopt;
    return out;
}

}  // namespace wf
