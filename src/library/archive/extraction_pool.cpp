#include "library/archive/extraction_pool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <exception>

#include "common/os_error.h"
#include "library/archive/whole_entry.h"
#include "library/archive/zstd/zstd_memory.h"

namespace wf {
namespace {

// Memory for the entries decoded whole at one time, and the largest entry decoded so; larger
// entries are streamed through a small buffer. A thread keeps its buffers for the next entry
// while they are no larger than kKeptBuffers.
constexpr uint64_t kMemoryBudget = 256ull << 20;
constexpr uint64_t kWholeEntryLimit = 64ull << 20;
constexpr uint64_t kKeptBuffers = 32ull << 20;
// Open targets per thread waiting in the queue.
constexpr size_t kQueuedPerWorker = 4;
// Smaller entries are written on the caller's thread, in the gaps between opening targets:
// handing one to another thread costs more than writing it.
constexpr uint64_t kHandOverFrom = 256 * 1024;

// Stored entries and deflate entries that did not compress (kept in stored blocks, decoded as a
// copy) cost the caller's thread about what handing them over would. Other entries are worth
// other cores: coded symbols, bzip2 always, and Zstandard's raw blocks (hashed for the frame's
// checksum on top of the copy and the CRC-32). So are entries of long matches, which inflate at
// memory speed: writing their many bytes into the page cache is then most of the cost, and
// writers on several cores share it.
bool is_cheap_to_decode(const ZipEntryData& data) {
    if (data.method != ZIP_CM_DEFLATE) return data.method == ZIP_CM_STORE;
    return data.compressed_size >= data.size - data.size / 32;
}

}  // namespace

ExtractionPool::ExtractionPool(int archive_file, ZipArchive& caller_archive, unsigned workers,
                               EntryRunner runner)
    : archive_file_(archive_file),
      caller_archive_(caller_archive),
      max_workers_(workers),
      runner_(std::move(runner)) {
    max_pending_ = workers * kQueuedPerWorker;
}

bool ExtractionPool::start_worker() {
    // The thread's reader is opened here, on the caller's thread: reading a central directory
    // converts its times through the C library's time zone state, which is not to be raced.
    FileDescriptor own(::fcntl(archive_file_, F_DUPFD_CLOEXEC, 0));
    if (!own.valid()) return false;
    Result<ZipArchive> archive = ZipArchive::from_file(std::move(own));
    if (!archive) return false;  // the threads there are do the same work
    try {
        threads_.emplace_back(
            [this, reader = std::move(archive).value()]() mutable { work(reader); });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

ExtractionPool::~ExtractionPool() {
    finish();
}

bool ExtractionPool::has_room(uint64_t reserve) const {
    if (pending_ == 0) return true;
    return pending_ < max_pending_ && reserved_ + reserve <= kMemoryBudget;
}

bool ExtractionPool::submit(uint64_t index, const ZipEntryData& data, OutputTree::OpenedFile file) {
    // Entries stream through a thread's two cached buffers (entry_stream.h): decoded whole into
    // buffers of their size, they cost fresh pages and copies out of the cache, which on these
    // machines outweigh the faster one-call inflate. Small entries fit the cache whole, and one
    // call decodes them with fewer instructions; bzip2 has no stream here. Entries worth another
    // core go to the threads; those cheap to decode stay on the caller's.
    const bool cheap = is_cheap_to_decode(data);
    const bool whole = data.method != ZIP_CM_STORE &&
                       (data.size < kHandOverFrom || data.method == ZIP_CM_BZIP2) &&
                       whole_decode_bytes(data) <= kWholeEntryLimit;
    EntryJob job{index, data, std::move(file), whole};
    // A streamed Zstandard entry takes its decoder's window, as large as the frame asks.
    const uint64_t reserve =
        whole ? whole_decode_bytes(data)
              : kCopyBufferSize +
                    (data.method == kMethodZstandard ? zstd_decoder_bytes(archive_file_, data) : 0);

    // Without a thread to hand it to, a job runs on the caller's thread.
    const bool hand_over = !cheap && data.size >= kHandOverFrom &&
                           (!threads_.empty() || (max_workers_ > 0 && start_worker()));

    std::unique_lock lock(mutex_);
    if (!job.file.created) {
        if (pending_ > 0 && waiting_observer_) {
            lock.unlock();
            waiting_observer_(index);
            lock.lock();
        }
        caller_waiting_ = true;
        room_ready_.wait(lock, [&] { return failure_ || pending_ == 0; });
        caller_waiting_ = false;
        if (failure_) return false;
        // Found empty when opened, it may have been written since by an earlier entry.
        struct stat info {};
        job.file.empty = ::fstat(job.file.fd.get(), &info) == 0 && info.st_size == 0;
    }
    if (!hand_over) {
        if (failure_) return false;
        lock.unlock();
        run(caller_archive_, job, caller_buffers_);
        lock.lock();
        return !failure_;
    }
    if (!has_room(reserve) && room_observer_) {
        lock.unlock();
        room_observer_(index);
        lock.lock();
    }
    caller_waiting_ = true;
    room_ready_.wait(lock, [&] { return failure_ || has_room(reserve); });
    caller_waiting_ = false;
    if (failure_) return false;
    ++pending_;
    reserved_ += reserve;
    queue_.emplace_back(std::move(job), reserve);
    // Threads are added while jobs wait for one: no thread per core for a few large entries.
    const bool add_worker = queue_.size() > idle_workers_ && threads_.size() < max_workers_;
    const bool wake = idle_workers_ > 0;
    lock.unlock();
    if (wake) work_ready_.notify_one();
    if (add_worker) start_worker();
    return true;
}

std::optional<EntryFailure> ExtractionPool::finish() {
    {
        std::unique_lock lock(mutex_);
        caller_waiting_ = true;
        room_ready_.wait(lock, [&] { return pending_ == 0; });
        caller_waiting_ = false;
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    return failure_;
}

void ExtractionPool::record_failure(uint64_t index, Error error) {
    std::lock_guard lock(mutex_);
    if (!failure_ || index < failure_->index)
        failure_.emplace(EntryFailure{index, std::move(error)});
}

void ExtractionPool::run(ZipArchive& archive, const EntryJob& job, EntryBuffers& buffers) {
    // Nothing may leave a worker thread as an exception; memory running out is an entry's error.
    try {
        if (Status written = runner_(archive, job, buffers); !written)
            record_failure(job.index, written.error());
    } catch (const std::exception&) {
        record_failure(job.index, make_error(os_error_text(ENOMEM)));
    }
    buffers.trim(kKeptBuffers);
}

void ExtractionPool::work(ZipArchive& archive) {
    EntryBuffers buffers;
    for (;;) {
        std::unique_lock lock(mutex_);
        ++idle_workers_;
        work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        --idle_workers_;
        if (queue_.empty()) return;
        auto [job, reserve] = std::move(queue_.front());
        queue_.pop_front();
        // After a failure only the entries before it still count.
        const bool needed = !failure_ || job.index < failure_->index;
        lock.unlock();

        if (needed) run(archive, job, buffers);

        job.file.fd.reset();  // closed before the next job on this file may start
        lock.lock();
        --pending_;
        reserved_ -= reserve;
        const bool wake = caller_waiting_;
        lock.unlock();
        if (wake) room_ready_.notify_one();
    }
}

}  // namespace wf
