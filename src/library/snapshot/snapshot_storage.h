#pragma once
// The two files of the catalogue snapshot in the application data folder: "assets.json.enc"
// (Base64 of nonce, AES-256-GCM ciphertext and tag, one line) and "assets.json.checksum" (the
// lowercase hex SHA-256 of that text). The page reads and decrypts the snapshot itself, so this
// format is shared with it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "bridge/app_paths.h"
#include "common/result.h"
#include "library/crypto/secret_bytes.h"

namespace wf {

inline constexpr std::string_view kSnapshotFileName = "assets.json.enc";

// The snapshot file's path; creates the data folder (with its parents) when nothing is there.
Result<std::filesystem::path> snapshot_path(const AppPaths& paths);
// The same path with its last extension replaced by "checksum".
std::filesystem::path checksum_path_for(const std::filesystem::path& snapshot);

struct SealedSnapshot {
    std::string base64;    // the snapshot file's text
    std::string checksum;  // sha256_hex of that text
};

// Seals with a fresh nonce. Fails with "Key must be exactly 32 bytes for AES-256-GCM." or
// "Encryption error: " and the cipher's text.
Result<SealedSnapshot> encrypt_data(std::span<const uint8_t> plaintext, const SecretBytes& key);

// Replaces the file's content with `bytes`: written to a temporary file beside it, synced, then
// renamed over it, so a reader never sees a half-written file. Fails with the system's text.
Status write_snapshot_file(const std::filesystem::path& path, std::string_view bytes);

// True when the file can be read and its digest equals `expected` exactly (case and length).
bool verify_file_checksum(const std::filesystem::path& path, std::string_view expected);

}  // namespace wf
