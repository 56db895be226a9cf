#pragma once
// Writes the file entries of one extraction on a bounded set of threads. Jobs are queued in
// central-directory order; a job waits for room (a bounded number of open targets and of memory
// for entries decoded whole). A job whose target this entry did not create (a file that was
// there, or an earlier entry's) starts only once every earlier job has succeeded: its old bytes
// must stay when an earlier entry fails, and a repeated name ends with the later entry's bytes.
// The failure reported is that of the lowest entry index: the one the extraction would have
// stopped at entry by entry.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "common/result.h"
#include "library/archive/entry_writer.h"
#include "library/archive/whole_entry.h"
#include "library/archive/zip_archive.h"

namespace wf {

// Writes one job's bytes; tests put their own in to order the jobs.
using EntryRunner = std::function<Status(ZipArchive&, const EntryJob&, EntryBuffers&)>;

struct EntryFailure {
    uint64_t index = 0;
    Error error;
};

class ExtractionPool {
public:
    // Up to `workers` threads, started as jobs wait for them, each reading through a reader of
    // its own opened on a duplicate of `archive_file` (a reader is not thread-safe). Jobs that no
    // thread takes run at once on the caller's thread with `caller_archive`.
    ExtractionPool(int archive_file, ZipArchive& caller_archive, unsigned workers,
                   EntryRunner runner = write_entry);
    ~ExtractionPool();
    ExtractionPool(const ExtractionPool&) = delete;
    ExtractionPool& operator=(const ExtractionPool&) = delete;

    // Decides how the entry is decoded and where: small entries at once on the caller's thread,
    // others queued once there is room. False once a job has failed: the entries after it need
    // not be started.
    bool submit(uint64_t index, const ZipEntryData& data, OutputTree::OpenedFile file);

    // Waits for every queued job and stops the threads; the lowest-index failure, if any.
    std::optional<EntryFailure> finish();

    // Called on the caller's thread when a job starts to wait for the earlier ones (tests).
    void on_waiting_for_earlier_jobs(std::function<void(uint64_t index)> observer) {
        waiting_observer_ = std::move(observer);
    }
    // Called on the caller's thread when a job starts to wait for memory or a queue place (tests).
    void on_waiting_for_room(std::function<void(uint64_t index)> observer) {
        room_observer_ = std::move(observer);
    }

private:
    bool start_worker();
    void work(ZipArchive& archive);
    void run(ZipArchive& archive, const EntryJob& job, EntryBuffers& buffers);
    void record_failure(uint64_t index, Error error);
    bool has_room(uint64_t reserve) const;

    // Set before the first job, then read-only: shared without the lock.
    int archive_file_;
    ZipArchive& caller_archive_;
    EntryBuffers caller_buffers_;  // the caller's thread only
    unsigned max_workers_;
    size_t max_pending_ = 0;
    EntryRunner runner_;
    std::function<void(uint64_t)> waiting_observer_;
    std::function<void(uint64_t)> room_observer_;

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable room_ready_;
    std::deque<std::pair<EntryJob, uint64_t>> queue_;  // guarded by mutex_; with reserved bytes
    size_t pending_ = 0;                               // guarded by mutex_; queued or running
    size_t idle_workers_ = 0;                          // guarded by mutex_
    uint64_t reserved_ = 0;                            // guarded by mutex_
    std::optional<EntryFailure> failure_;              // guarded by mutex_
    bool stopping_ = false;                            // guarded by mutex_
    // Guarded by mutex_: the caller waits on room_ready_ (only the caller waits there).
    bool caller_waiting_ = false;
    std::vector<std::thread> threads_;  // the caller's thread only
};

}  // namespace wf
