#include "library/snapshot/snapshot_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "common/os_error.h"
#include "library/crypto/aes_gcm.h"
#include "library/crypto/digest.h"
#include "library/crypto/text_encryption.h"
#include "library/fs/file_reading.h"
#include "library/fs/posix_handles.h"

namespace wf {
namespace {

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return make_error(last_os_error_text());
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

std::span<const uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

Result<std::filesystem::path> snapshot_path(const AppPaths& paths) {
    Result<std::filesystem::path> folder = paths.app_data_dir();
    if (!folder) return make_error("Could not resolve app data directory: " + folder.error_text());
    struct stat info {};
    // Whatever already stands there is used as it is.
    if (::stat(folder->c_str(), &info) != 0) {
        std::error_code error;
        std::filesystem::create_directories(*folder, error);
        if (error)
            return make_error("Failed to create app data directory: " + os_error_text(error));
    }
    return *folder / kSnapshotFileName;
}

std::filesystem::path checksum_path_for(const std::filesystem::path& snapshot) {
    std::filesystem::path checksum = snapshot;
    checksum.replace_extension("checksum");
    return checksum;
}

Result<SealedSnapshot> encrypt_data(std::span<const uint8_t> plaintext, const SecretBytes& key) {
    if (key.size() != kAesKeySize) return make_error(std::string(kKeyLengthText));
    Result<GcmNonce> nonce = random_gcm_nonce();
    if (!nonce) return make_error("Encryption error: " + nonce.error_text());
    if (plaintext.size() > kGcmMaxPlaintext)
        return make_error("Encryption error: " + std::string(kSealFailedText));
    // Nonce, then ciphertext and tag, sealed in place: the snapshot may be tens of megabytes.
    std::vector<uint8_t> file_bytes(kGcmNonceSize + plaintext.size() + kGcmTagSize);
    std::copy(nonce->begin(), nonce->end(), file_bytes.begin());
    if (Status sealed = aes256_gcm_seal_into(key.bytes(), *nonce, plaintext,
                                             std::span<uint8_t>(file_bytes).subspan(kGcmNonceSize));
        !sealed)
        return make_error("Encryption error: " + sealed.error_text());
    SealedSnapshot snapshot;
    snapshot.base64 = encode_base64(file_bytes);
    snapshot.checksum = sha256_hex(as_bytes(snapshot.base64));
    return snapshot;
}

Status write_snapshot_file(const std::filesystem::path& path, std::string_view bytes) {
    // A name of this process and call: nothing else writes it, and a leftover of a crashed run
    // under the same name is simply replaced.
    static std::atomic<uint64_t> counter{0};
    const std::string temporary = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(counter.fetch_add(1));
    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() < 0) return make_error(last_os_error_text());

    Status written = write_all(file.get(), bytes);
    if (written && ::fsync(file.get()) != 0) written = make_error(last_os_error_text());
    if (file.close() != 0 && written) written = make_error(last_os_error_text());
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0)
        written = make_error(last_os_error_text());
    if (!written) ::unlink(temporary.c_str());
    return written;
}

bool verify_file_checksum(const std::filesystem::path& path, std::string_view expected) {
    Result<std::string> bytes = read_file_bytes(path);
    if (!bytes) return false;
    return sha256_hex(as_bytes(*bytes)) == expected;
}

}  // namespace wf
