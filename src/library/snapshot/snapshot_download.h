#pragma once
// `download_asset_snapshot`: confirms the stored snapshot by its checksum, or downloads the
// catalogue snapshot, stores it encrypted and announces the file with "snapshot_ready".

#include <chrono>
#include <functional>
#include <string>

#include "bridge/app_paths.h"
#include "common/result.h"
#include "events/page_events.h"
#include "json/json.h"
#include "library/crypto/secret_bytes.h"
#include "net/http_client.h"

namespace wf {

inline constexpr PageEvent kSnapshotReadyEvent{"snapshot_ready"};

struct SnapshotRequest {
    std::string url;
    SecretBytes key;
    bool force_download = false;
    std::chrono::seconds stall_time = net::kTransferStallTime;
};

// Sends "snapshot_ready" with the payload; fails with the shell's text.
using SnapshotReadySink = std::function<Status(const Json& payload)>;

// Two calls never write the files together, nor does one test them while another writes.
Status download_asset_snapshot(const SnapshotRequest& request, const AppPaths& paths,
                               const SnapshotReadySink& send_ready);

}  // namespace wf
