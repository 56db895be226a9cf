/*
 * Encrypts and decrypts whole messages through OpenSSL's EVP interface. Both directions get a
 * ready context from start_cipher, push the message through run_cipher and then finish with the
 * tag, which sealing reads out and opening supplies. A failure in any of these steps ends in the
 * one fixed text of its direction.
 */
#include "library/crypto/aes_gcm.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace wf {
namespace {

// Lets unique_ptr free the context on every return path, early failures included.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// EVP takes int lengths: feed long messages in slices.
constexpr size_t kSlice = size_t{1} << 30;

enum class Direction { Seal, Open };

// Gives null on any failure. The key's size is checked first because EVP gets only a pointer and
// reads 32 bytes from it.
CipherContext start_cipher(Direction direction, std::span<const uint8_t> key,
                           const GcmNonce& nonce) {
    if (key.size() != kAesKeySize) return nullptr;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return nullptr;
    const int encrypt = direction == Direction::Seal ? 1 : 0;
    // The order matters: the nonce length can be set only once the context knows its cipher, and
    // it must be set before the second init reads the nonce.
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) !=
            1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceSize, nullptr) != 1 ||
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data(), encrypt) != 1)
        return nullptr;
    return context;
}

// GCM puts out as many bytes as it takes in, so `done` serves as the offset on both sides. A
// message of 2.5 GiB goes through as slices of 1, 1 and 0.5 GiB; an empty one makes no call.
bool run_cipher(EVP_CIPHER_CTX* context, std::span<const uint8_t> input, uint8_t* output) {
    for (size_t done = 0; done < input.size();) {
        const size_t count = std::min(kSlice, input.size() - done);
        int written = 0;
        if (EVP_CipherUpdate(context, output + done, &written, input.data() + done,
                             static_cast<int>(count)) != 1)
            return false;
        done += count;
    }
    return true;
}

}  // namespace

Result<GcmNonce> random_gcm_nonce() {
    GcmNonce nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
        return make_error("The system's random source could not supply a nonce");
    return nonce;
}

// A nonce must never be used twice with the same key, or GCM loses its protection; this function
// cannot notice a repeat. Five bytes of plaintext need a `sealed` of 21, with the tag at offset 5.
Status aes256_gcm_seal_into(std::span<const uint8_t> key, const GcmNonce& nonce,
                            std::span<const uint8_t> plaintext, std::span<uint8_t> sealed) {
    if (plaintext.size() > kGcmMaxPlaintext || sealed.size() != plaintext.size() + kGcmTagSize)
        return make_error(std::string(kSealFailedText));
    CipherContext context = start_cipher(Direction::Seal, key, nonce);
    if (!context) return make_error(std::string(kSealFailedText));
    uint8_t* tag = sealed.data() + plaintext.size();
    int final_length = 0;
    // The tag exists only after the final call, so it is fetched last. The final call writes no
    // bytes of its own in GCM.
    if (!run_cipher(context.get(), plaintext, sealed.data()) ||
        EVP_CipherFinal_ex(context.get(), tag, &final_length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, tag) != 1)
        return make_error(std::string(kSealFailedText));
    return {};
}

Result<std::vector<uint8_t>> aes256_gcm_seal(std::span<const uint8_t> key, const GcmNonce& nonce,
                                             std::span<const uint8_t> plaintext) {
    // Checked here as well as in aes256_gcm_seal_into, so that an oversized message fails before
    // its buffer is allocated.
    if (plaintext.size() > kGcmMaxPlaintext) return make_error(std::string(kSealFailedText));
    std::vector<uint8_t> sealed(plaintext.size() + kGcmTagSize);
    WF_TRY(aes256_gcm_seal_into(key, nonce, plaintext, sealed));
    return sealed;
}

Result<std::vector<uint8_t>> aes256_gcm_open(std::span<const uint8_t> key, const GcmNonce& nonce,
                                             std::span<const uint8_t> sealed) {
    // Without this check the subtraction below would wrap around for an input shorter than the
    // tag.
    if (sealed.size() < kGcmTagSize) return make_error(std::string(kOpenFailedText));
    CipherContext context = start_cipher(Direction::Open, key, nonce);
    if (!context) return make_error(std::string(kOpenFailedText));
    const size_t length = sealed.size() - kGcmTagSize;
    std::vector<uint8_t> plaintext(length);
    // The tag is only set here; EVP_CIPHER_CTX_ctrl wants a writable pointer.
    std::array<uint8_t, kGcmTagSize> tag{};
    std::copy(sealed.end() - kGcmTagSize, sealed.end(), tag.begin());
    int final_length = 0;
    // Decrypted bytes are in the buffer before anything has vouched for them: the final call
    // compares the tag, so the tag must be set before it.
    if (!run_cipher(context.get(), sealed.first(length), plaintext.data()) ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) != 1 ||
        EVP_CipherFinal_ex(context.get(), plaintext.data() + length, &final_length) != 1) {
        // Never hand out, or leave behind, bytes that failed authentication.
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        return make_error(std::string(kOpenFailedText));
    }
    return plaintext;
}

}  // namespace wf
