/*
 * Turns the manifest files found by the walk into events of up to room_ manifests. Each file waits
 * in waiting_, is read with its neighbours by one job, and comes back through a future in
 * reading_, from whose front the results move into batch_. The jobs touch none of these members,
 * so the members need no lock. finish() must be called last, or the final manifests go unsent.
 */
#include "library/scan/manifest_batches.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>

#include "common/console_line.h"

namespace wf {
namespace {

bool is_ready(const std::future<std::vector<ManifestOutcome>>& outcomes) {
    return outcomes.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

// A group is a sixteenth of a batch, held between 1 and 8: a batch size of 100 gives groups of 6,
// 20 gives 1 and 1000 gives 8.
ManifestBatches::ManifestBatches(uint64_t batch_size, const ManifestBatchSink& send,
                                 ScanWorkers& workers)
    : room_(std::max<uint64_t>(batch_size, 1)),
      send_(send),
      workers_(workers),
      group_size_(static_cast<size_t>(std::clamp<uint64_t>(room_ / 16, 1, 8))) {}

Status ManifestBatches::found(std::string path, FolderEntries listing) {
    waiting_.push_back(Found{std::move(path), std::move(listing)});
    return advance(false);
}

Status ManifestBatches::finish() {
    WF_TRY(advance(true));
    if (batch_.empty()) return {};
    return send("Failed to emit final batch loaded event: ");
}

void ManifestBatches::start_group(size_t size) {
    // std::function needs a callable that can be copied and a promise cannot be, so the job shares
    // it.
    auto outcomes = std::make_shared<std::promise<std::vector<ManifestOutcome>>>();
    std::vector<Found> group(std::make_move_iterator(waiting_.begin()),
                             std::make_move_iterator(waiting_.begin() + size));
    waiting_.erase(waiting_.begin(), waiting_.begin() + size);
    reading_.push_back(Group{outcomes->get_future(), size});
    being_read_ += size;
    workers_.run_urgent([outcomes, group = std::move(group)] {
        std::vector<ManifestOutcome> read;
        read.reserve(group.size());
        for (const Found& found : group) read.push_back(read_manifest(found.path, found.listing));
        outcomes->set_value(std::move(read));
    });
}

Status ManifestBatches::advance(bool wait) {
    for (;;) {
        // A part group only when nothing else keeps the threads busy or the walk has ended.
        while (!waiting_.empty() && batch_.size() + being_read_ < room_) {
            // With room for 100, 90 in the batch and 6 being read, at most 4 more may start, even
            // when the group size is 6.
            const size_t size =
                std::min({group_size_, waiting_.size(),
                          static_cast<size_t>(room_ - batch_.size() - being_read_)});
            if (size < group_size_ && !wait && !reading_.empty() &&
                size < room_ - batch_.size() - being_read_)
                break;
            start_group(size);
        }
        // Only the front group is asked, so a later group that finishes first still waits its
        // turn.
        if (reading_.empty() || (!wait && !is_ready(reading_.front().outcomes))) return {};
        std::vector<ManifestOutcome> outcomes = reading_.front().outcomes.get();
        // Since batch_ and being_read_ together never exceed room_, the batch can fill up only on
        // the last manifest being read. One that is passed over frees its room for the next round.
        being_read_ -= reading_.front().size;
        reading_.pop_front();
        for (ManifestOutcome& outcome : outcomes) WF_TRY(take(std::move(outcome)));
    }
}

Status ManifestBatches::take(ManifestOutcome outcome) {
    switch (outcome.kind) {
        case ManifestOutcome::Kind::PassedOver:
            print_failure_line(outcome.text);
            return {};
        case ManifestOutcome::Kind::Fatal:
            return make_error(std::move(outcome.text));
        case ManifestOutcome::Kind::Found:
            break;
    }
    batch_.push_back(std::move(outcome.manifest));
    if (batch_.size() < room_) return {};
    return send("Failed to emit batch loaded event: ");
}

Status ManifestBatches::send(std::string_view failure_prefix) {
    // batch_ is left empty here, ready for the next batch, even when the send fails.
    auto payload = std::make_shared<Json>(manifests_loaded_payload(std::exchange(batch_, {})));
    WF_TRY(with_prefix(send_(*payload), failure_prefix));
    // Freeing a batch's thousands of small blocks is left to a scan thread, off the walk's.
    workers_.run_urgent([payload = std::move(payload)]() mutable { payload.reset(); });
    return {};
}

}  // namespace wf
