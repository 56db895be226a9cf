#pragma once
// The encrypted text of `encrypt` and `decrypt`: lowercase hex of a 12-byte nonce, "-", and the
// hex of the AES-256-GCM ciphertext followed by its 16-byte tag.

#include <string>
#include <string_view>

#include "common/result.h"
#include "library/crypto/secret_bytes.h"

namespace wf {

inline constexpr std::string_view kKeyLengthText = "Key must be exactly 32 bytes for AES-256-GCM.";
inline constexpr std::string_view kInvalidFormatText = "Invalid encrypted data format";
inline constexpr std::string_view kNonceLengthText = "Nonce must be exactly 12 bytes.";

Result<std::string> encrypt_text(std::string_view plaintext, const SecretBytes& key);
// Decrypted bytes that are not UTF-8 give the empty text.
Result<std::string> decrypt_text(std::string_view encrypted, const SecretBytes& key);

}  // namespace wf
