#pragma once
// The manifests of a scan, read on the scan's threads and handed out in the walk's order.
//
// A manifest is read only while the batch it may join is still open: the manifests being read
// never outnumber the room left in the batch. So every manifest in an event was read after the
// previous event went out, as when the scan reads one file after another, and the events carry
// the same manifests in the same batches.

#include <cstdint>
#include <deque>
#include <future>
#include <string>

#include "common/result.h"
#include "json/json.h"
#include "library/scan/manifest_read.h"
#include "library/scan/manifest_scan.h"
#include "library/scan/scan_workers.h"

namespace wf {

class ManifestBatches {
  public:
    ManifestBatches(uint64_t batch_size, const ManifestBatchSink& send, ScanWorkers& workers);

    // A manifest file the walk found; may send the batches completed meanwhile.
    Status found(std::string path);
    // Waits for every manifest found and sends the rest.
    Status finish();

  private:
    // Starts what the open batch has room for, then takes up the manifests read so far in the
    // walk's order (when `wait`, all of them, waiting for each).
    Status advance(bool wait);
    Status take(ManifestOutcome outcome);
    Status send(std::string_view failure_prefix);

    const uint64_t room_;  // manifests per event; one when the batch size is 0
    const ManifestBatchSink& send_;
    ScanWorkers& workers_;
    std::deque<std::string> waiting_;
    std::deque<std::future<ManifestOutcome>> reading_;
    Json::array_t batch_;
};

}  // namespace wf
