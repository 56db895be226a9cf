// The scan's threads: a job that throws does not end the process, and a pool whose threads
// cannot all start leaves none running.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <system_error>

#include "library/scan/scan_workers.h"

namespace wf {
namespace {

TEST(ScanWorkersTest, AThrowingJobWakesItsWaiterAndTheThreadTakesTheNextJob) {
    auto workers = ScanWorkers::start(1);
    ASSERT_TRUE(workers.ok()) << workers.error_text();
    auto dropped = std::make_shared<std::promise<int>>();
    // Shared, so the test's thread holds the state to the end: the broken-promise exception it
    // catches is then freed here, not by the worker releasing the promise at the same moment.
    std::shared_future<int> never_set = dropped->get_future().share();
    (*workers)->run_urgent([dropped] { throw 42; });
    dropped.reset();
    std::promise<int> next;
    std::future<int> next_done = next.get_future();
    (*workers)->run_in_walk_order({0}, [&next] { next.set_value(7); });

    try {
        never_set.get();
        ADD_FAILURE() << "the throwing job's promise was kept";
    } catch (const std::future_error& error) {
        EXPECT_EQ(error.code(), std::future_errc::broken_promise);
    }
    EXPECT_EQ(next_done.get(), 7);
}

TEST(ScanWorkersTest, AThreadThatCannotStartStopsTheOnesStartedBeforeIt) {
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    const ThreadStarter two_then_refuse = [&](std::function<void()> body) {
        if (started == 2) throw std::system_error(EAGAIN, std::generic_category());
        ++started;
        return std::thread([&ended, body = std::move(body)] {
            body();
            ++ended;
        });
    };
    auto workers = ScanWorkers::start(4, two_then_refuse);
    ASSERT_FALSE(workers.ok());
    EXPECT_EQ(workers.error_text(),
              "failed to start a worker thread: Resource temporarily unavailable (os error 11)");
    // Joined before the error came back: both bodies have returned.
    EXPECT_EQ(ended.load(), 2);
}

}  // namespace
}  // namespace wf
