#include "library/snapshot/snapshot_download.h"

#include <algorithm>
#include <mutex>

#include "common/console_line.h"
#include "common/file_io.h"
#include "common/utf8.h"
#include "library/path_text/path_text.h"
#include "library/snapshot/snapshot_storage.h"
#include "net/http_client.h"

namespace wf {
namespace {

constexpr long kMaxRedirects = 10;
// An announced length is only trusted this far before any byte has arrived.
constexpr uint64_t kMaxReserve = uint64_t{1} << 30;

// Guards the two files only, never a transfer: a call that waits on the network must not hold
// back one that only confirms the stored pair.
std::mutex& snapshot_files_mutex() {
    static std::mutex mutex;
    return mutex;
}

// The stored pair passes when the checksum file reads as text equal to the snapshot's digest.
bool stored_snapshot_is_valid(const std::filesystem::path& snapshot,
                              const std::filesystem::path& checksum) {
    std::scoped_lock lock(snapshot_files_mutex());
    Result<std::string> expected = read_whole_file(checksum);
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
Result<std::string> fetch_snapshot(const std::string& url, std::chrono::seconds stall_time) {
    net::HttpClient client;
    net::HttpRequest request;
    request.url = url;
    request.max_redirects = kMaxRedirects;
    request.low_speed_bytes = 1;
    request.low_speed_time = stall_time;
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

Status write_snapshot_pair(const std::filesystem::path& snapshot,
                           const std::filesystem::path& checksum, const SealedSnapshot& sealed) {
    std::scoped_lock lock(snapshot_files_mutex());
    // Snapshot first, checksum second: an interruption between the two leaves a pair that does
    // not match, so the next call downloads again.
    WF_TRY(write_snapshot_file(snapshot, sealed.base64));
    return write_snapshot_file(checksum, sealed.checksum);
}

}  // namespace

Status download_asset_snapshot(const SnapshotRequest& request, const AppPaths& paths,
                               const SnapshotReadySink& send_ready) {
    std::filesystem::path snapshot = WF_TRY(snapshot_path(paths));
    const std::filesystem::path checksum = checksum_path_for(snapshot);

    if (!request.force_download && stored_snapshot_is_valid(snapshot, checksum)) {
        print_status_line("Snapshot file is valid and already exists. Skipping download.");
        return announce(snapshot, send_ready);
    }

    print_status_line("Starting snapshot download...");
    std::string body = WF_TRY(fetch_snapshot(request.url, request.stall_time));
    print_status_line("Snapshot downloads complete.");

    const std::string& plaintext = body;
    SealedSnapshot sealed = WF_TRY(encrypt_data(
        {reinterpret_cast<const uint8_t*>(plaintext.data()), plaintext.size()}, request.key));
    WF_TRY(write_snapshot_pair(snapshot, checksum, sealed));

    WF_TRY(announce(snapshot, send_ready));
    print_status_line("Snapshot save complete.");
    return {};
}

}  // namespace wf
