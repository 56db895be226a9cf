#include "library/scan/manifest_batches.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "library/fs/console_lines.h"

namespace wf {
namespace {

bool is_ready(const std::future<ManifestOutcome>& outcome) {
    return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

ManifestBatches::ManifestBatches(uint64_t batch_size, const ManifestBatchSink& send,
                                 ScanWorkers& workers)
    : room_(std::max<uint64_t>(batch_size, 1)), send_(send), workers_(workers) {}

Status ManifestBatches::found(std::string path) {
    waiting_.push_back(std::move(path));
    return advance(false);
}

Status ManifestBatches::finish() {
    if (Status taken = advance(true); !taken) return taken;
    if (batch_.empty()) return {};
    return send("Failed to emit final batch loaded event: ");
}

Status ManifestBatches::advance(bool wait) {
    for (;;) {
        while (!waiting_.empty() && batch_.size() + reading_.size() < room_) {
            auto promise = std::make_shared<std::promise<ManifestOutcome>>();
            reading_.push_back(promise->get_future());
            workers_.run_urgent([promise, path = std::move(waiting_.front())] {
                promise->set_value(read_manifest(path));
            });
            waiting_.pop_front();
        }
        if (reading_.empty() || (!wait && !is_ready(reading_.front()))) return {};
        ManifestOutcome outcome = reading_.front().get();
        reading_.pop_front();
        if (Status taken = take(std::move(outcome)); !taken) return taken;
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
    Json payload = manifests_loaded_payload(std::exchange(batch_, {}));
    if (Status sent = send_(payload); !sent)
        return make_error(std::string(failure_prefix) + sent.error_text());
    return {};
}

}  // namespace wf
