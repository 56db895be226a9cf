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
#include <vector>

#include "common/result.h"
#include "json/json.h"
#include "library/scan/manifest_read.h"
#include "library/scan/manifest_scan.h"
#include "library/scan/scan_workers.h"

namespace wf {

class ManifestBatches {
public:
    ManifestBatches(uint64_t batch_size, const ManifestBatchSink& send, ScanWorkers& workers);

    // A manifest file the walk found, with the listing it was found in; may send the batches
    // completed meanwhile.
    Status found(std::string path, FolderEntries listing);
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
    struct Found {
        std::string path;
        FolderEntries listing;
    };
    // Read together by one job, so the threads are woken once for a few manifests.
    struct Group {
        std::future<std::vector<ManifestOutcome>> outcomes;
        size_t size;
    };
    void start_group(size_t size);

    const size_t group_size_;
    std::deque<Found> waiting_;
    std::deque<Group> reading_;
    size_t being_read_ = 0;
    Json::array_t batch_;
};

}  // namespace wf
