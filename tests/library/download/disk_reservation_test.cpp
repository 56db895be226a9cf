#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/posix_handles.h"
#include "library/download/buffered_file_writer.h"
#include "library/download/disk_reservation.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

constexpr uint64_t kMiB = 1024 * 1024;

bool write_proc_file(const std::string& path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    file.flush();
    return static_cast<bool>(file);
}

// A disk of a known, small size: a tmpfs mounted in a mount namespace of this test process
// alone, so that nothing outside sees it. Root gets the namespace directly; anyone else through
// a user namespace of their own. The process must have one thread (ctest runs each test alone).
class SmallDisk {
public:
    explicit SmallDisk(uint64_t size) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                failure_ = std::string("no mount namespace: ") + std::strerror(errno);
                return;
            }
            if (!write_proc_file("/proc/self/setgroups", "deny") ||
                !write_proc_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !write_proc_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
                failure_ = "cannot map the user into its namespace";
                return;
            }
        }
        // Mounts below stay in this namespace even where / is shared.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("wf-small-disk", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    ("size=" + std::to_string(size)).c_str()) != 0) {
            failure_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::optional<std::string>& failure() const { return failure_; }
    std::string operator/(const std::string& name) const { return folder_ / name; }

    uint64_t free_bytes() const {
        struct statvfs disk {};
        EXPECT_EQ(::statvfs(folder_.path().c_str(), &disk), 0);
        return static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
    }

private:
    test::TempFolder folder_;
    bool mounted_ = false;
    std::optional<std::string> failure_;
};

std::vector<BufferedFileWriter> reserving_writers(const SmallDisk& disk, const std::string& name,
                                                  int count, uint64_t size) {
    std::vector<BufferedFileWriter> writers;
    for (int i = 0; i < count; ++i) {
        Result<BufferedFileWriter> writer =
            BufferedFileWriter::create(disk / (name + std::to_string(i)));
        EXPECT_TRUE(writer.ok()) << writer.error_text();
        if (!writer.ok()) break;
        writers.push_back(std::move(writer).value());
        writers.back().reserve(size);
    }
    return writers;
}

TEST(DiskReservation, AllTransfersTogetherHoldAtMostHalfTheFreeRoom) {
    SmallDisk disk(64 * kMiB);
    ASSERT_FALSE(disk.failure()) << *disk.failure();
    const uint64_t free_at_start = disk.free_bytes();
    {
        // Each alone would fit in half of what is free when it starts.
        std::vector<BufferedFileWriter> writers = reserving_writers(disk, "slow", 10, 8 * kMiB);
        ASSERT_EQ(writers.size(), 10u);
        EXPECT_GE(disk.free_bytes(), free_at_start / 2);
        EXPECT_LT(disk.free_bytes(), free_at_start);  // some did reserve

        // What a transfer writes into its reservation is in use, no longer reserved: the
        // others' claims still count, so a newcomer gets no more than half of what is left.
        ASSERT_TRUE(writers[0].write(std::string(8 * kMiB, 'x')).ok());
        const uint64_t free_before_late = disk.free_bytes();
        std::vector<BufferedFileWriter> late = reserving_writers(disk, "late", 4, 4 * kMiB);
        const uint64_t in_use = 8 * kMiB;
        EXPECT_GE(disk.free_bytes(), (free_at_start - in_use) / 2);
        EXPECT_LT(disk.free_bytes(), free_before_late);  // the filled part made room
    }
    // Transfers that ended gave their room back: a new one may reserve again.
    std::vector<BufferedFileWriter> next = reserving_writers(disk, "next", 1, 16 * kMiB);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_LE(disk.free_bytes(), free_at_start - 16 * kMiB);
}

TEST(DiskReservation, TheSameRoomIsGrantedAgainEachTimeItWasGivenBack) {
    SmallDisk disk(64 * kMiB);
    ASSERT_FALSE(disk.failure()) << *disk.failure();
    const uint64_t free_at_start = disk.free_bytes();
    // More than half of what is free once one such claim is held: each round is granted only
    // when the round before left nothing behind, neither on the disk nor in the count.
    const uint64_t size = free_at_start * 3 / 8;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Result<BufferedFileWriter> writer = BufferedFileWriter::create(disk / "same");
        ASSERT_TRUE(writer.ok()) << writer.error_text();
        writer->reserve(size);
        EXPECT_LE(disk.free_bytes(), free_at_start - size) << "refused";
        ASSERT_TRUE(writer->write(std::string(kMiB, 'x')).ok());
    }
}

TEST(DiskReservation, TransfersReservingAndReleasingAtOnceKeepToTheRule) {
    // Mounted before any thread starts: the namespace needs a process of one thread.
    SmallDisk disk(64 * kMiB);
    ASSERT_FALSE(disk.failure()) << *disk.failure();
    const uint64_t free_at_start = disk.free_bytes();
    constexpr int kThreads = 8;
    constexpr uint64_t kClaim = 6 * kMiB;  // six at once would pass half of the disk
    constexpr uint64_t kWritten = 64 * 1024;
    std::atomic<uint64_t> held{0};
    std::atomic<uint64_t> most_held{0};
    std::atomic<int> granted{0};
    std::vector<std::thread> transfers;
    for (int t = 0; t < kThreads; ++t) {
        transfers.emplace_back([&, t] {
            const std::string path = disk / ("transfer" + std::to_string(t));
            FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
            ASSERT_TRUE(file.valid()) << std::strerror(errno);
            const std::string some(kWritten, 'x');
            for (int round = 0; round < 40; ++round) {
                std::optional<DiskReservation> claim = DiskReservation::reserve(file.get(), kClaim);
                if (claim) {
                    ++granted;
                    const uint64_t now = held += kClaim;
                    uint64_t most = most_held.load();
                    while (now > most && !most_held.compare_exchange_weak(most, now)) {
                    }
                    ASSERT_EQ(::pwrite(file.get(), some.data(), some.size(), 0),
                              static_cast<ssize_t>(some.size()));
                    claim->filled_to(kWritten);
                    held -= kClaim;
                }
                claim.reset();
                // What the file owner does when a transfer ends: the room goes back to the disk.
                ASSERT_EQ(::ftruncate(file.get(), 0), 0);
            }
        });
    }
    for (std::thread& transfer : transfers) transfer.join();

    EXPECT_GT(granted.load(), 0);
    // What a transfer has written is in use, no longer reserved, so each may pass by that much.
    EXPECT_LE(most_held.load(), free_at_start / 2 + kThreads * kWritten);
    // Every claim was given back: a new one may take half of the disk again.
    FileDescriptor last(::open((disk / "last").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(last.valid());
    EXPECT_TRUE(DiskReservation::reserve(last.get(), free_at_start / 2 - kMiB).has_value());
}

}  // namespace
}  // namespace wf
