#pragma once
// Payloads of the events that report one download and install to the page: "download-progress",
// "download-complete", "install-error" (AssetEventPayload: `asset`, `data`) and
// "install-complete" (InstallCompletePayload: `asset`, `contents`, `data`, `rootPath`).
// They are key-sorted JSON objects, so the members are written in ascending key order. The
// builders only build; the download command emits.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "events/page_events.h"
#include "json/json.h"
#include "library/records/asset_records.h"

namespace wf {

inline constexpr PageEvent kDownloadProgressEvent{"download-progress"};
inline constexpr PageEvent kDownloadCompleteEvent{"download-complete"};
inline constexpr PageEvent kInstallErrorEvent{"install-error"};
inline constexpr PageEvent kInstallCompleteEvent{"install-complete"};

// `data` is the percentage as a floating-point number, or null when it is NaN or infinite.
Json asset_event_payload_percent(double percent, const AssetMetadata& asset);
// `data` is the whole number (the final progress event's 100).
Json asset_event_payload_count(uint64_t count, const AssetMetadata& asset);
Json asset_event_payload_text(std::string_view text, const AssetMetadata& asset);
Json asset_event_payload_owned_text(std::string text, const AssetMetadata& asset);
Json install_complete_payload(std::string data, const AssetMetadata& asset,
                              std::vector<AssetContent> contents, std::string root_path);

}  // namespace wf
