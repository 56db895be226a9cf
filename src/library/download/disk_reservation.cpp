#include "library/download/disk_reservation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace wf {

struct DiskReservation::Claim {
    Claim(dev_t device, uint64_t size) : device(device), size(size) {}

    dev_t device;
    uint64_t size;
    // Written by the file's one writer, read by others under the ledger's lock.
    std::atomic<uint64_t> filled{0};

    uint64_t unfilled() const {
        return size - std::min(size, filled.load(std::memory_order_relaxed));
    }
};

namespace {

// Every live claim of the process. One lock spans the look at the free room and the
// reservation itself, so that two transfers starting at once cannot both take the same half.
class Ledger {
public:
    static Ledger& instance() {
        // Never destroyed: a transfer may still end on a worker thread while the process exits.
        static Ledger* const ledger = new Ledger;
        return *ledger;
    }

    std::unique_ptr<DiskReservation::Claim> reserve(int fd, uint64_t size) {
        struct stat file {};
        struct statvfs disk {};
        if (size == 0 || ::fstat(fd, &file) != 0) return nullptr;
        std::lock_guard lock(mutex_);
        if (::fstatvfs(fd, &disk) != 0) return nullptr;
        // The free room that the system reports already lacks the unfilled reserved blocks.
        uint64_t unfilled = 0;
        for (const DiskReservation::Claim* claim : claims_)
            if (claim->device == file.st_dev) unfilled += claim->unfilled();
        const uint64_t free_without_claims =
            static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize + unfilled;
        if (unfilled + size > free_without_claims / 2) return nullptr;
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) return nullptr;
        auto claim = std::make_unique<DiskReservation::Claim>(file.st_dev, size);
        claims_.push_back(claim.get());
        return claim;
    }

    void release(const DiskReservation::Claim* claim) {
        std::lock_guard lock(mutex_);
        std::erase(claims_, claim);
    }

private:
    std::mutex mutex_;
    std::vector<const DiskReservation::Claim*> claims_;  // guarded by mutex_
};

}  // namespace

std::optional<DiskReservation> DiskReservation::reserve(int fd, uint64_t size) {
    std::unique_ptr<Claim> claim = Ledger::instance().reserve(fd, size);
    if (!claim) return std::nullopt;
    return DiskReservation(std::move(claim));
}

DiskReservation::DiskReservation(std::unique_ptr<Claim> claim) : claim_(std::move(claim)) {}
DiskReservation::DiskReservation(DiskReservation&&) noexcept = default;

DiskReservation& DiskReservation::operator=(DiskReservation&& other) noexcept {
    if (this != &other) {
        if (claim_) Ledger::instance().release(claim_.get());
        claim_ = std::move(other.claim_);
    }
    return *this;
}

DiskReservation::~DiskReservation() {
    if (claim_) Ledger::instance().release(claim_.get());
}

uint64_t DiskReservation::size() const {
    return claim_->size;
}

void DiskReservation::filled_to(uint64_t length) {
    claim_->filled.store(length, std::memory_order_relaxed);
}

}  // namespace wf
