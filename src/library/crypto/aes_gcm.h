#pragma once
// AES-256-GCM with a 96-bit nonce, a 128-bit tag appended to the ciphertext and no associated
// data; nonces come from the system's random source.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wf {

inline constexpr size_t kAesKeySize = 32;
inline constexpr size_t kGcmNonceSize = 12;
inline constexpr size_t kGcmTagSize = 16;
// The GCM limit on one message: 2^36 - 32 bytes.
inline constexpr uint64_t kGcmMaxPlaintext = (uint64_t{1} << 36) - 32;

// One fixed text per direction: it never tells a wrong key from altered data.
inline constexpr std::string_view kSealFailedText = "AES-GCM encryption failed";
inline constexpr std::string_view kOpenFailedText = "AES-GCM decryption failed";

using GcmNonce = std::array<uint8_t, kGcmNonceSize>;

// 12 fresh bytes from the system's random source; fails when it cannot supply them.
Result<GcmNonce> random_gcm_nonce();

// Ciphertext followed by the tag. The key must be 32 bytes.
Result<std::vector<uint8_t>> aes256_gcm_seal(std::span<const uint8_t> key, const GcmNonce& nonce,
                                             std::span<const uint8_t> plaintext);
// The same into `sealed`, which must hold exactly plaintext.size() + kGcmTagSize bytes (for
// callers that put the result inside a larger buffer without copying it).
Status aes256_gcm_seal_into(std::span<const uint8_t> key, const GcmNonce& nonce,
                            std::span<const uint8_t> plaintext, std::span<uint8_t> sealed);
// Opens ciphertext-with-tag; fails with kOpenFailedText when it is shorter than the tag or the
// tag does not match.
Result<std::vector<uint8_t>> aes256_gcm_open(std::span<const uint8_t> key, const GcmNonce& nonce,
                                             std::span<const uint8_t> sealed);

}  // namespace wf
