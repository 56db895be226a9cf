#include "library/snapshot/snapshot_download.h"

#include <algorithm>
#include <mutex>

#include "common/utf8.h"
#include "library/fs/console_lines.h"
#include "library/fs/file_reading.h"
#include "library/fs/library_paths.h"
#include "library/snapshot/snapshot_storage.h"
#include "net/http_client.h"

namespace wf {
namespace {

constexpr long kMaxRedirects = 10;
// An announced length is only trusted this far before any byte has arrived.
constexpr uint64_t kMaxReserve = uint64_t{1} << 30;

std::mutex& snapshot_files_mutex() {
    static std::mutex mutex;
    return mutex;
}

// The stored pair passes when the checksum file reads as text equal to the snapshot's digest.
bool stored_snapshot_is_valid(const std::filesystem::path& snapshot,
                              const std::filesystem::path& checksum) {
    Result<std::string> expected = read_file_bytes(checksum);
    if (!expected || !is_valid_utf8(*expected)) return false;
    return verify_file_checksum(snapshot, *expected);
}

Status announce(const std::filesystem::path& snapshot, const SnapshotReadySink& send_ready) {
    return send_ready(Json(path_as_text(snapshot.string())));
}

bool is_success(long status) {
    return status >= 200 && status <= 299;
}

// The whole body in memory; room for it is made once when the server announces its length. A
// refused status ends the transfer at its head.
Result<std::string> fetch_snapshot(const std::string& url) {
    net::HttpClient client;
    net::HttpRequest request;
    request.url = url;
    request.max_redirects = kMaxRedirects;
    std::string body;
    long refused_status = 0;
    Result<net::ResponseHead> head = client.get(
        request,
        [&](const net::ResponseHead& head) {
            if (!is_success(head.status)) {
                refused_status = head.status;
                return false;
            }
            if (head.content_length)
                body.reserve(static_cast<size_t>(std::min(*head.content_length, kMaxReserve)));
            return true;
        },
        [&body](std::string_view chunk) {
            body.append(chunk);
            return true;
        });
    if (refused_status != 0)
        return make_error("Failed to download snapshot: " +
                          net::status_with_reason(refused_status));
    if (!head) return head.error();
    return body;
}

}  // namespace

Status download_asset_snapshot(const SnapshotRequest& request, const AppPaths& paths,
                               const SnapshotReadySink& send_ready) {
    std::scoped_lock lock(snapshot_files_mutex());
    Result<std::filesystem::path> snapshot = snapshot_path(paths);
    if (!snapshot) return snapshot.error();
    const std::filesystem::path checksum = checksum_path_for(*snapshot);

    if (!request.force_download && stored_snapshot_is_valid(*snapshot, checksum)) {
        print_status_line("Snapshot file is valid and already exists. Skipping download.");
        return announce(*snapshot, send_ready);
    }

    print_status_line("Starting snapshot download...");
    Result<std::string> body = fetch_snapshot(request.url);
    if (!body) return body.error();
    print_status_line("Snapshot downloads complete.");

    const std::string& plaintext = *body;
    Result<SealedSnapshot> sealed = encrypt_data(
        {reinterpret_cast<const uint8_t*>(plaintext.data()), plaintext.size()}, request.key);
    if (!sealed) return sealed.error();
    // Snapshot first, checksum second: an interruption between the two leaves a pair that does
    // not match, so the next call downloads again.
    if (Status written = write_snapshot_file(*snapshot, sealed->base64); !written) return written;
    if (Status written = write_snapshot_file(checksum, sealed->checksum); !written) return written;

    if (Status sent = announce(*snapshot, send_ready); !sent) return sent;
    print_status_line("Snapshot save complete.");
    return {};
}

}  // namespace wf
