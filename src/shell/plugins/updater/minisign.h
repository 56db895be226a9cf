#pragma once
// Minisign signatures of update packages. The configured key and each release's signature are
// the Base64 text of a minisign public-key file and of a minisign signature file:
//   public key:  "untrusted comment: ..." / Base64("Ed" | key id (8) | Ed25519 key (32))
//   signature:   "untrusted comment: ..." / Base64("Ed" or "ED" | key id (8) | signature (64))
//                "trusted comment: <text>" / Base64(global signature (64))
// "Ed" signs the file itself, "ED" its BLAKE2b-512 digest; the global signature covers the
// signature and the trusted comment, so that neither can be swapped.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wf::updater {

using KeyId = std::array<uint8_t, 8>;

struct MinisignPublicKey {
    KeyId key_id{};
    std::array<uint8_t, 32> key{};
};

struct MinisignSignature {
    bool prehashed = false;  // "ED": the signature is over the BLAKE2b-512 digest of the file
    KeyId key_id{};
    std::array<uint8_t, 64> signature{};
    std::string trusted_comment;  // the text after "trusted comment: "
    std::array<uint8_t, 64> global_signature{};
};

Result<MinisignPublicKey> parse_public_key(std::string_view base64_of_key_file);
Result<MinisignSignature> parse_signature(std::string_view base64_of_signature_file);

// minisign reads the comment lines into buffers of 1,024 and 8,192 bytes (the line break and the
// end mark included) and refuses longer ones; so does this reader. The lengths count the
// line with its prefix, without the line break.
inline constexpr size_t kMaxUntrustedCommentLine = 1024 - 2;
inline constexpr size_t kMaxTrustedCommentLine = 8192 - 2;

// The legacy "Ed" form signs the file's bytes themselves, so they are read whole: such files
// are refused above this size ("ED" files are hashed in one streamed pass, any size).
inline constexpr uint64_t kMaxLegacySignedFile = 128ull << 20;

// Verifies `file` against the signature and the key; the error says which check failed.
Status verify_file(const MinisignPublicKey& key, const MinisignSignature& signature,
                   const std::filesystem::path& file);

// The file that `minisign -S` names in its trusted comment ("timestamp:<t>\tfile:<name>..."):
// none when the comment names no file.
std::optional<std::string> signed_file_name(std::string_view trusted_comment);

// Standard Base64 with padding; whitespace is not allowed.
Result<std::string> decode_base64(std::string_view text);

}  // namespace wf::updater
