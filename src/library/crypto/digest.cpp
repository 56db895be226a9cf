#include "library/crypto/digest.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "library/crypto/hex.h"

namespace wf {

std::string sha256_hex(std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fails only when the library cannot work at all; no caller could recover from that.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is unavailable");
    return to_lower_hex(std::span<const uint8_t>(digest, length));
}

std::string encode_base64(std::span<const uint8_t> bytes) {
    std::string text;
    text.resize(4 * ((bytes.size() + 2) / 3));
    // EVP_EncodeBlock takes an int length: encode in whole groups of three bytes.
    constexpr size_t kChunk = 3 * (1u << 28);
    size_t in = 0;
    size_t out = 0;
    while (in < bytes.size()) {
        const size_t count = std::min(kChunk, bytes.size() - in);
        out +=
            static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data() + out),
                                                bytes.data() + in, static_cast<int>(count)));
        in += count;
    }
    text.resize(out);
    return text;
}

}  // namespace wf
