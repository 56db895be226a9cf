/*
 * Runs a scan: the walk offers each entry, names with a manifest extension go to the batches, and
 * the final flush comes only after a walk that succeeded. The calling thread drives the walk and
 * the sends, while the workers list folders and read manifests.
 */
#include "library/scan/manifest_scan.h"

#include "library/scan/directory_walk.h"
#include "library/scan/manifest_batches.h"
#include "library/scan/scan_workers.h"

namespace wf {

std::optional<std::string_view> name_extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    // A dot in first place starts no extension: ".zqva" has none, "a.b.zqva" gives "zqva" and "a."
    // gives an empty one.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

bool is_manifest_name(std::string_view name) {
    auto extension = name_extension(name);
    // The comparison is case-sensitive, so "ZQVA" does not match.
    return extension && (*extension == "zqva" || *extension == "zqvm");
}

Json manifests_loaded_payload(Json::array_t batch) {
    Json payload = Json::object();
    payload.emplace("manifests", std::move(batch));
    return payload;
}

Status load_manifests(const std::string& path_to_traverse, uint64_t batch_size,
                      const ManifestBatchSink& send_batch) {
    // Destroyed last: its threads end (the jobs not yet started dropped) before the scan returns.
    std::unique_ptr<ScanWorkers> started = WF_TRY(ScanWorkers::start());
    ScanWorkers& workers = *started;
    ManifestBatches batches(batch_size, send_batch, workers);
    Status walked = walk_directory_tree(
        path_to_traverse,
        [&batches](const WalkEntry& entry) -> Status {
            if (!is_manifest_name(entry.name)) return {};
            return batches.found(entry.path(), entry.listing);
        },
        &workers);
    if (!walked) return walked;
    return batches.finish();
}

}  // namespace wf
