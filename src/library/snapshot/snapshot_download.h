#pragma once
// `download_asset_snapshot`: confirms the stored snapshot by its checksum, or downloads the
// catalogue snapshot, stores it encrypted and announces the file with "snapshot_ready".

#include <functional>
#include <string>

#include "bridge/app_paths.h"
#include "common/result.h"
#include "json/json.h"
#include "library/crypto/secret_bytes.h"

namespace wf {

inline constexpr std::string_view kSnapshotReadyEvent = "snapshot_ready";

struct SnapshotRequest {
    std::string url;
    SecretBytes key;
    bool force_download = false;
};

// Sends "snapshot_ready" with the payload; fails with the shell's text.
using SnapshotReadySink = std::function<Status(const Json& payload)>;

// Calls run one at a time: two calls never write the files together.
Status download_asset_snapshot(const SnapshotRequest& request, const AppPaths& paths,
                               const SnapshotReadySink& send_ready);

}  // namespace wf
