#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "library/download/buffered_file_writer.h"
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

}  // namespace
}  // namespace wf
