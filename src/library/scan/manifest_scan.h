#pragma once
// The manifest scan behind `load_manifests`: walks the library folder, reads every manifest file
// ("zqva" or "zqvm"), describes the folder around it as a Manifest and hands the manifests out
// in batches.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "events/page_events.h"
#include "json/json.h"
#include "library/records/asset_records.h"

namespace wf {

inline constexpr PageEvent kManifestsLoadedEvent{"manifests-loaded"};

// Sends one batch as the "manifests-loaded" payload; fails with the shell's text.
using ManifestBatchSink = std::function<Status(const Json& payload)>;

// Scans `path_to_traverse`; each batch holds `batch_size` manifests (one per batch when 0), the
// last one the rest. The manifests are read on the scan's own threads; the batches and the lines
// on standard error come out as from a scan made on one thread. Fails with
// "Failed to read directory: ", "Failed to emit batch loaded event: " or
// "Failed to emit final batch loaded event: " and the reason.
Status load_manifests(const std::string& path_to_traverse, uint64_t batch_size,
                      const ManifestBatchSink& send_batch);

// The text after the last dot of a name; none when there is no dot or the only dot comes first.
std::optional<std::string_view> name_extension(std::string_view name);
bool is_manifest_name(std::string_view name);

// The payload of "manifests-loaded", from the batch's written manifests.
Json manifests_loaded_payload(Json::array_t batch);

}  // namespace wf
