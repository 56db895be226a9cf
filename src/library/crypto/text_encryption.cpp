/*
 * Turns text into a printable encrypted form and back. Encryption draws a nonce, seals the text
 * and joins the hex of both with "-"; decryption splits, decodes and checks the pieces before it
 * opens them.
 */
#include "library/crypto/text_encryption.h"

#include <openssl/crypto.h>

#include "common/utf8.h"
#include "library/crypto/aes_gcm.h"
#include "library/crypto/hex.h"

namespace wf {
namespace {

std::span<const uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Both are views into the caller's text, which must outlive them.
struct EncryptedPieces {
    std::string_view nonce;
    std::string_view sealed;
};

// Piece 1 runs to the first "-", piece 2 to the second; anything after that is ignored.
std::optional<EncryptedPieces> split_encrypted(std::string_view text) {
    // "aa-bb-cc" gives "aa" and "bb". Without a second "-", find returns npos and the second piece
    // runs to the end.
    const size_t first = text.find('-');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(first + 1);
    return EncryptedPieces{text.substr(0, first), rest.substr(0, rest.find('-'))};
}

}  // namespace

// A fresh nonce for each call makes the same text encrypt differently every time. Five bytes of
// text give 24 + 1 + 42 = 67 characters.
Result<std::string> encrypt_text(std::string_view plaintext, const SecretBytes& key) {
    if (key.size() != kAesKeySize) return make_error(std::string(kKeyLengthText));
    GcmNonce nonce = WF_TRY(random_gcm_nonce());
    std::vector<uint8_t> sealed = WF_TRY(aes256_gcm_seal(key.bytes(), nonce, as_bytes(plaintext)));
    return to_lower_hex(nonce) + "-" + to_lower_hex(sealed);
}

Result<std::string> decrypt_text(std::string_view encrypted, const SecretBytes& key) {
    const std::optional<EncryptedPieces> pieces = split_encrypted(encrypted);
    if (!pieces) return make_error(std::string(kInvalidFormatText));
    std::optional<std::vector<uint8_t>> nonce_bytes = decode_hex(pieces->nonce);
    std::optional<std::vector<uint8_t>> sealed = decode_hex(pieces->sealed);
    if (!nonce_bytes || !sealed) return make_error(std::string(kInvalidFormatText));
    if (nonce_bytes->size() != kGcmNonceSize) return make_error(std::string(kNonceLengthText));
    // The key is checked after the format and the nonce, so a malformed text is reported first
    // even when the key is wrong too.
    if (key.size() != kAesKeySize) return make_error(std::string(kKeyLengthText));

    GcmNonce nonce{};
    std::copy(nonce_bytes->begin(), nonce_bytes->end(), nonce.begin());
    std::vector<uint8_t> bytes = WF_TRY(aes256_gcm_open(key.bytes(), nonce, *sealed));
    std::string text(bytes.begin(), bytes.end());
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    // This counts as success, so a caller cannot tell it from an encrypted empty text.
    if (!is_valid_utf8(text)) return std::string();
    return text;
}

}  // namespace wf
