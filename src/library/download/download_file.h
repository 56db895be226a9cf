#pragma once
// `download_file`: downloads an asset's archive into a file, reporting progress, checks it,
// extracts it into the asset's folder, reports the installed files and deletes the archive.
// Every failure ends the call with its text; nothing is cleaned up after a failure.

#include <chrono>
#include <string>

#include "bridge/app_handle.h"
#include "common/result.h"
#include "library/download/progress_throttle.h"
#include "library/records/asset_records.h"
#include "net/http_client.h"

namespace wf {

struct DownloadRequest {
    std::string url;
    std::string file_path;
    std::string extract_path;
    AssetMetadata asset;
};

struct DownloadOptions {
    MonotonicClock clock = [] { return std::chrono::steady_clock::now(); };
    std::chrono::seconds stall_time = net::kTransferStallTime;
    std::chrono::milliseconds connect_timeout{30000};
};

inline constexpr long kMaxRedirects = 10;

Status download_file(const DownloadRequest& request, const AppHandle& app,
                     const DownloadOptions& options = {});

// "Failed to emit install-error event: " / "Failed to emit install-complete event: " and the
// emit's reason, or nothing when the event went out.
Status install_error_emit_message(const Status& emitted);
Status install_complete_emit_message(const Status& emitted);

}  // namespace wf
