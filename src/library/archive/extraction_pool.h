#pragma once
// Writes the file entries of one extraction on a bounded set of threads. Jobs are queued in
// central-directory order; a job waits for room (a bounded number of open targets and of memory
// for entries decoded whole) and for any earlier job writing the same file, so that the later
// entry's bytes are the ones that remain. The failure reported is that of the lowest entry index:
// the one the extraction would have stopped at entry by entry.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "common/result.h"
#include "library/archive/entry_writer.h"
#include "library/archive/whole_entry.h"
#include "library/archive/zip_archive.h"

namespace wf {

class ExtractionPool {
public:
    // Up to `workers` threads, started as jobs wait for them, each reading through a reader of
    // its own opened on a duplicate of `archive_file` (a reader is not thread-safe). Jobs that no
    // thread takes run at once on the caller's thread with `caller_archive`.
    ExtractionPool(int archive_file, ZipArchive& caller_archive, unsigned workers);
    ~ExtractionPool();
    ExtractionPool(const ExtractionPool&) = delete;
    ExtractionPool& operator=(const ExtractionPool&) = delete;

    // Decides how the entry is decoded and where: small entries at once on the caller's thread,
    // others queued once there is room. False once a job has failed: the entries after it need
    // not be started.
    bool submit(uint64_t index, const ZipEntryData& data, OutputTree::OpenedFile file);

    // Waits for every queued job and stops the threads; the lowest-index failure, if any.
    std::optional<Error> finish();

private:
    using FileId = std::pair<dev_t, ino_t>;

    bool start_worker();
    void work(ZipArchive& archive);
    void run(ZipArchive& archive, const EntryJob& job, EntryBuffers& buffers);
    void record_failure(uint64_t index, Error error);
    bool has_room(const EntryJob& job, uint64_t reserve) const;

    int archive_file_;
    ZipArchive& caller_archive_;
    EntryBuffers caller_buffers_;
    unsigned max_workers_;
    size_t max_pending_ = 0;

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable room_ready_;
    std::deque<std::pair<EntryJob, uint64_t>> queue_;  // with its reserved bytes
    size_t pending_ = 0;                               // queued or running
    size_t idle_workers_ = 0;
    uint64_t reserved_ = 0;
    std::set<FileId> files_in_flight_;
    std::set<FileId> files_seen_;
    std::optional<std::pair<uint64_t, Error>> failure_;
    bool stopping_ = false;
    bool caller_waiting_ = false;  // on room_ready_ (only the caller waits there)
    std::vector<std::thread> threads_;
};

}  // namespace wf
