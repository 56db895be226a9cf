#include "library/archive/extraction_pool.h"

#include <fcntl.h>

#include <exception>

#include "common/os_error.h"
#include "library/archive/whole_entry.h"

namespace wf {
namespace {

// Memory for the entries decoded whole at one time, and the largest entry decoded so; larger
// entries are streamed through a small buffer.
constexpr uint64_t kMemoryBudget = 256ull << 20;
constexpr uint64_t kWholeEntryLimit = 64ull << 20;
// Open targets per thread waiting in the queue: enough to keep the threads busy with small files.
constexpr size_t kQueuedPerWorker = 8;

}  // namespace

ExtractionPool::ExtractionPool(int archive_file, ZipArchive& caller_archive, unsigned workers)
    : archive_file_(archive_file), caller_archive_(caller_archive) {
    for (unsigned i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::exception&) {
            break;  // fewer threads (or none: the caller's) do the same work
        }
    }
    max_pending_ = threads_.size() * kQueuedPerWorker;
}

ExtractionPool::~ExtractionPool() { finish(); }

bool ExtractionPool::has_room(const EntryJob& job, uint64_t reserve) const {
    if (pending_ == 0) return true;
    return pending_ < max_pending_ && reserved_ + reserve <= kMemoryBudget &&
           files_in_flight_.count({job.file.device, job.file.inode}) == 0;
}

bool ExtractionPool::submit(uint64_t index, const ZipEntryData& data,
                            OutputTree::OpenedFile file) {
    EntryJob job{index, data, std::move(file), whole_decode_bytes(data) <= kWholeEntryLimit};
    const uint64_t reserve = job.whole ? whole_decode_bytes(data) : 0;
    if (threads_.empty()) {
        std::unique_ptr<char[]> copy_buffer;
        run(caller_archive_, job, copy_buffer);
        return !failure_;
    }
    std::unique_lock lock(mutex_);
    // Found empty when opened, it may have been written since by an earlier entry of the name.
    if (!files_seen_.insert({job.file.device, job.file.inode}).second) job.file.empty = false;
    room_ready_.wait(lock, [&] { return failure_ || has_room(job, reserve); });
    if (failure_) return false;
    ++pending_;
    reserved_ += reserve;
    files_in_flight_.insert({job.file.device, job.file.inode});
    queue_.emplace_back(std::move(job), reserve);
    lock.unlock();
    work_ready_.notify_one();
    return true;
}

std::optional<Error> ExtractionPool::finish() {
    {
        std::unique_lock lock(mutex_);
        room_ready_.wait(lock, [&] { return pending_ == 0; });
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    if (!failure_) return std::nullopt;
    return failure_->second;
}

void ExtractionPool::record_failure(uint64_t index, Error error) {
    std::lock_guard lock(mutex_);
    if (!failure_ || index < failure_->first) failure_.emplace(index, std::move(error));
}

void ExtractionPool::run(ZipArchive& archive, const EntryJob& job,
                         std::unique_ptr<char[]>& copy_buffer) {
    // Nothing may leave a worker thread as an exception; memory running out is an entry's error.
    try {
        if (!copy_buffer) copy_buffer = std::make_unique<char[]>(kCopyBufferSize);
        if (Status written = write_entry(archive, job, copy_buffer.get()); !written)
            record_failure(job.index, written.error());
    } catch (const std::exception&) {
        record_failure(job.index, Error{os_error_text(ENOMEM)});
    }
}

void ExtractionPool::work() {
    std::optional<ZipArchive> archive;
    std::optional<Error> archive_error;
    std::unique_ptr<char[]> copy_buffer;
    for (;;) {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        auto [job, reserve] = std::move(queue_.front());
        queue_.pop_front();
        // After a failure only the entries before it still count.
        const bool needed = !failure_ || job.index < failure_->first;
        lock.unlock();

        if (needed && !archive && !archive_error) {
            Result<ZipArchive> opened = [&]() -> Result<ZipArchive> {
                FileDescriptor own(::fcntl(archive_file_, F_DUPFD_CLOEXEC, 0));
                if (!own.valid()) return Error{last_os_error_text()};
                return ZipArchive::from_file(std::move(own));
            }();
            if (opened) archive.emplace(std::move(opened).value());
            else archive_error = opened.error();
        }
        if (needed && archive_error) record_failure(job.index, *archive_error);
        else if (needed) run(*archive, job, copy_buffer);

        const FileId id{job.file.device, job.file.inode};
        job.file.fd.reset();  // closed before the next job on this file may start
        lock.lock();
        --pending_;
        reserved_ -= reserve;
        files_in_flight_.erase(id);
        lock.unlock();
        room_ready_.notify_all();
    }
}

}  // namespace wf
