// The pool's order guarantees, with the jobs' timing forced: a worker is held back until the
// moment that would show a wrong order, so each case fails every time the guarantee is broken.
#include "library/archive/extraction_pool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <zstd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>

#include "library/zip_fixture/zip_fixture.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

using test::build_zip;
using test::read_file;
using test::TempFolder;
using test::write_file;
using test::ZipFixtureEntry;
using test::ZipMethod;

std::string noise(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(random() % 16 + 'a');
    return data;
}

// Opens once and stays open; opening it again does nothing.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class PoolOrder : public ::testing::Test {
protected:
    void open_archive(const std::vector<ZipFixtureEntry>& entries, std::string zip = {}) {
        entries_ = entries;
        write_file(temp_ / "a.zip", zip.empty() ? build_zip(entries) : zip);
        Result<FileDescriptor> file = open_archive_file(temp_ / "a.zip");
        ASSERT_TRUE(file.ok());
        shared_.reset(::fcntl(file->get(), F_DUPFD_CLOEXEC, 0));
        Result<ZipArchive> archive = ZipArchive::from_file(std::move(file).value());
        ASSERT_TRUE(archive.ok());
        archive_.emplace(std::move(archive).value());
    }
    OutputTree::OpenedFile target(const std::string& name) {
        Result<int> folder = tree_.open_parent_folder({});
        EXPECT_TRUE(folder.ok());
        Result<OutputTree::OpenedFile> file = tree_.open_file(*folder, {name});
        EXPECT_TRUE(file.ok());
        return std::move(file).value();
    }
    bool submit(ExtractionPool& pool, uint64_t index, const std::string& name) {
        Result<ZipEntry> entry = archive_->entry(index);
        EXPECT_TRUE(entry.ok());
        // As the extraction finds it: where the entry's stored bytes begin.
        entry->data.data_offset = archive_->data_span(index, entry->data).value().data_begin;
        return pool.submit(index, entry->data, target(name));
    }

    TempFolder temp_;
    std::string destination_ = temp_ / "out";
    OutputTree tree_{destination_};
    std::vector<ZipFixtureEntry> entries_;
    FileDescriptor shared_;
    std::optional<ZipArchive> archive_;
};

TEST_F(PoolOrder, TheLowestFailingEntryIsReportedWhenALaterOneFailsFirst) {
    std::vector<ZipFixtureEntry> entries{
        {.name = "slow.bin",
         .data = noise(2 << 20, 1),
         .method = ZipMethod::Bzip2,
         .wrong_crc = true},
        {.name = "broken.bin", .data = noise(300000, 2), .method = ZipMethod::Zstd},
        {.name = "existing.txt", .data = "new", .method = ZipMethod::Store}};
    std::string zip = build_zip(entries);
    // Entry 1's frame loses its magic number: "Compressed data invalid", not a CRC error.
    const size_t broken_data = zip.find("broken.bin") + std::string("broken.bin").size();
    zip[broken_data] ^= 0x55;
    open_archive(entries, zip);
    std::filesystem::create_directories(destination_);
    write_file(destination_ + "/existing.txt", "old");

    Gate release_first;
    ExtractionPool pool(shared_.get(), *archive_, 2,
                        [&](ZipArchive& archive, const EntryJob& job, EntryBuffers& buffers) {
                            if (job.index == 0) release_first.wait();
                            return write_entry(archive, job, buffers);
                        });
    ASSERT_TRUE(submit(pool, 0, "slow.bin"));
    ASSERT_TRUE(submit(pool, 1, "broken.bin"));
    // Entry 2 waits for the earlier ones; it is turned away once entry 1 has failed.
    EXPECT_FALSE(submit(pool, 2, "existing.txt"));
    release_first.open();
    const std::optional<EntryFailure> failure = pool.finish();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->index, 0u);
    EXPECT_EQ(failure->error.message, "CRC error");
    EXPECT_EQ(read_file(destination_ + "/existing.txt"), "old");
}

TEST_F(PoolOrder, ARepeatedNameOnWorkerSizedEntriesKeepsTheLaterBytes) {
    const std::string earlier = noise(400000, 3);
    const std::string later = noise(300000, 4);
    open_archive({{.name = "same.bin", .data = earlier, .method = ZipMethod::Deflate},
                  {.name = "same.bin", .data = later, .method = ZipMethod::Zstd}});

    // The earlier entry is held until the later one waits for it, or (were it not to wait) has
    // been written: then the earlier bytes would land last.
    Gate release_earlier;
    ExtractionPool pool(shared_.get(), *archive_, 2,
                        [&](ZipArchive& archive, const EntryJob& job, EntryBuffers& buffers) {
                            if (job.index == 0) release_earlier.wait();
                            Status written = write_entry(archive, job, buffers);
                            if (job.index == 1) release_earlier.open();
                            return written;
                        });
    pool.on_waiting_for_earlier_jobs([&](uint64_t) { release_earlier.open(); });
    ASSERT_TRUE(submit(pool, 0, "same.bin"));
    ASSERT_TRUE(submit(pool, 1, "same.bin"));
    EXPECT_FALSE(pool.finish().has_value());
    EXPECT_EQ(read_file(destination_ + "/same.bin"), later);
}

// Two Zstandard entries of raw blocks whose frames ask for a window of the given size and declare
// no content size that would cap it: whether the second waits for memory while the first runs.
class PoolMemory : public PoolOrder {
protected:
    struct Run {
        bool waited_for_room = false;
        bool ran_together = false;
    };
    Run run_two_entries(unsigned window_log) {
        std::vector<ZipFixtureEntry> entries;
        for (unsigned i = 0; i < 2; ++i) {
            const std::string data = noise(300000, 10 + i);
            std::string frame =
                std::string("\x28\xb5\x2f\xfd\x00", 5) + static_cast<char>((window_log - 10) << 3);
            for (size_t at = 0; at < data.size(); at += 100000) {
                const uint32_t header = (100000u << 3) | (at + 100000 >= data.size() ? 1 : 0);
                frame += std::string{static_cast<char>(header & 0xff),
                                     static_cast<char>((header >> 8) & 0xff),
                                     static_cast<char>(header >> 16)} +
                         data.substr(at, 100000);
            }
            entries.push_back({.name = "window" + std::to_string(i) + ".bin",
                               .data = data,
                               .method = ZipMethod::Zstd,
                               .stored_bytes = frame});
        }
        open_archive(entries);

        // The first job holds on until the second is seen waiting for room, or starting before
        // the first is done.
        Gate release_first;
        std::atomic<bool> first_done = false;
        Run run;
        std::atomic<bool> ran_together = false;
        ExtractionPool pool(shared_.get(), *archive_, 2,
                            [&](ZipArchive& archive, const EntryJob& job, EntryBuffers& buffers) {
                                if (job.index == 1 && !first_done) {
                                    ran_together = true;
                                    release_first.open();
                                }
                                if (job.index == 0) release_first.wait();
                                Status written = write_entry(archive, job, buffers);
                                if (job.index == 0) first_done = true;
                                return written;
                            });
        pool.on_waiting_for_room([&](uint64_t index) {
            run.waited_for_room = index == 1;
            release_first.open();
        });
        EXPECT_TRUE(submit(pool, 0, "window0.bin"));
        EXPECT_TRUE(submit(pool, 1, "window1.bin"));
        EXPECT_FALSE(pool.finish().has_value());
        EXPECT_EQ(read_file(destination_ + "/window1.bin"), entries[1].data);
        run.ran_together = ran_together;
        return run;
    }
};

TEST_F(PoolMemory, EntriesWithLargeDecoderWindowsTakeTurns) {
    const Run run = run_two_entries(27);  // two 128 MiB windows do not fit the 256 MiB
    EXPECT_TRUE(run.waited_for_room);
    EXPECT_FALSE(run.ran_together);
}

TEST_F(PoolMemory, EntriesWithSmallDecoderWindowsRunTogether) {
    const Run run = run_two_entries(20);
    EXPECT_FALSE(run.waited_for_room);
    EXPECT_TRUE(run.ran_together);
}

// A frame of `data` whose header asks for a window of 2^window_log bytes and gives no content size
// that would cap it, compressed blocks first: the streaming decoder takes it whole.
std::string frame_with_window(const std::string& data, unsigned window_log) {
    struct Free {
        void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
    };
    const std::unique_ptr<ZSTD_CCtx, Free> context(ZSTD_createCCtx());
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, static_cast<int>(window_log));
    std::string out(ZSTD_compressBound(data.size()) + 64, '\0');
    ZSTD_outBuffer written{out.data(), out.size(), 0};
    // Handed over before the end is known, the data gets the window asked for.
    ZSTD_inBuffer in{data.data(), data.size(), 0};
    ZSTD_compressStream2(context.get(), &written, &in, ZSTD_e_continue);
    ZSTD_inBuffer none{nullptr, 0, 0};
    EXPECT_EQ(ZSTD_compressStream2(context.get(), &written, &none, ZSTD_e_end), 0u);
    out.resize(written.pos);
    return out;
}

TEST_F(PoolMemory, AWorkerGivesBackALargeDecoderWindowOnceItsEntryIsWritten) {
    constexpr unsigned kWindowLog = 26;  // more than a worker keeps between entries
    std::vector<ZipFixtureEntry> entries;
    for (unsigned i = 0; i < 2; ++i) {
        const std::string data = noise(300000, 20 + i);
        entries.push_back({.name = "window" + std::to_string(i) + ".bin",
                           .data = data,
                           .method = ZipMethod::Zstd,
                           .stored_bytes = frame_with_window(data, kWindowLog)});
    }
    open_archive(entries);
    // One worker: both entries go through its buffers, one after the other.
    uint64_t held_after_first = 0;
    uint64_t held_before_second = 0;
    ExtractionPool pool(shared_.get(), *archive_, 1,
                        [&](ZipArchive& archive, const EntryJob& job, EntryBuffers& buffers) {
                            if (job.index == 1)
                                held_before_second = buffers.stream().decoder_bytes();
                            Status written = write_entry(archive, job, buffers);
                            if (job.index == 0) held_after_first = buffers.stream().decoder_bytes();
                            return written;
                        });
    EXPECT_TRUE(submit(pool, 0, "window0.bin"));
    EXPECT_TRUE(submit(pool, 1, "window1.bin"));
    EXPECT_FALSE(pool.finish().has_value());
    EXPECT_EQ(read_file(destination_ + "/window1.bin"), entries[1].data);
    EXPECT_GE(held_after_first, uint64_t{1} << kWindowLog);
    EXPECT_LT(held_before_second, uint64_t{1} << 20);
}

}  // namespace
}  // namespace wf
