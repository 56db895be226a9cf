#include "library/snapshot/snapshot_storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "common/file_io.h"
#include "common/os_error.h"
#include "library/crypto/aes_gcm.h"
#include "library/crypto/digest.h"
#include "library/crypto/text_encryption.h"

namespace wf {
namespace {

std::span<const uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

Result<std::filesystem::path> snapshot_path(const AppPaths& paths) {
    const std::filesystem::path folder =
        WF_TRY(with_prefix(paths.app_data_dir(), "Could not resolve app data directory: "));
    struct stat info {};
    // Whatever already stands there is used as it is.
    if (::stat(folder.c_str(), &info) != 0) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            return make_error("Failed to create app data directory: " + os_error_text(error));
    }
    return folder / kSnapshotFileName;
}

std::filesystem::path checksum_path_for(const std::filesystem::path& snapshot) {
    std::filesystem::path checksum = snapshot;
    checksum.replace_extension("checksum");
    return checksum;
}

Result<SealedSnapshot> encrypt_data(std::span<const uint8_t> plaintext, const SecretBytes& key) {
    if (key.size() != kAesKeySize) return make_error(std::string(kKeyLengthText));
    const GcmNonce nonce = WF_TRY(with_prefix(random_gcm_nonce(), "Encryption error: "));
    if (plaintext.size() > kGcmMaxPlaintext)
        return make_error("Encryption error: " + std::string(kSealFailedText));
    // Nonce, then ciphertext and tag, sealed in place: the snapshot may be tens of megabytes.
    std::vector<uint8_t> file_bytes(kGcmNonceSize + plaintext.size() + kGcmTagSize);
    std::copy(nonce.begin(), nonce.end(), file_bytes.begin());
    WF_TRY(with_prefix(aes256_gcm_seal_into(key.bytes(), nonce, plaintext,
                                            std::span<uint8_t>(file_bytes).subspan(kGcmNonceSize)),
                       "Encryption error: "));
    SealedSnapshot snapshot;
    snapshot.base64 = encode_base64(file_bytes);
    snapshot.checksum = sha256_hex(as_bytes(snapshot.base64));
    return snapshot;
}

Status write_snapshot_file(const std::filesystem::path& path, std::string_view bytes) {
    // A name of this process and call: nothing else writes it, and a leftover of a crashed run
    // under the same name is simply replaced. A link at `path` is replaced, not followed.
    static std::atomic<uint64_t> counter{0};
    const std::string temporary = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(counter.fetch_add(1));
    return write_then_rename(temporary, path, bytes);
}

bool verify_file_checksum(const std::filesystem::path& path, std::string_view expected) {
    Result<std::string> bytes = read_whole_file(path);
    if (!bytes) return false;
    return sha256_hex(as_bytes(*bytes)) == expected;
}

}  // namespace wf
