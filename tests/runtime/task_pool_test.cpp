/*
 * Exercises a thread pool: growth when its workers are blocked, waiting until it is idle, ordered
 * tasks, retirement of extra workers and threads that fail to start. Where a test needs busy
 * workers, its tasks wait on a shared future, and a latch tells the test that they are really
 * running before it goes on. Releasing that future must come before wait_idle, which would
 * otherwise wait for the blocked tasks forever.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <latch>
#include <system_error>
#include <vector>

#include "runtime/task_pool.h"

namespace {

// Long blocking work (downloads) must not hold back a short task queued after it.
TEST(TaskPool, GrowsPastBusyWorkers) {
    wf::TaskPool pool(2, 16);
    std::promise<void> release;
    // Several tasks wait for the same signal, so each captures its own copy of a shared future.
    std::shared_future<void> released = release.get_future().share();
    std::latch blockers_started(4);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(pool.spawn([&, released] {
                            blockers_started.count_down();
                            released.wait();
                        })
                        .ok());
    // Returns only once all four tasks are running at the same time, which two workers could not
    // manage.
    blockers_started.wait();

    std::promise<void> short_done;
    ASSERT_TRUE(pool.spawn([&] { short_done.set_value(); }).ok());
    // The blockers are still held here, so the short task needs a worker of its own. The time
    // limit turns a stuck task into a failed check.
    EXPECT_EQ(short_done.get_future().wait_for(std::chrono::seconds(10)),
              std::future_status::ready);
    // Four blocked workers plus the one that ran the short task.
    EXPECT_GE(pool.worker_count(), 5u);
    release.set_value();
    pool.wait_idle();
}

TEST(TaskPool, WaitIdleSeesEveryTaskAndSurvivesThrowingOnes) {
    wf::TaskPool pool(2, 4);
    std::atomic<int> done{0};
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(pool.spawn([&, i] {
                            // Throws for 0, 10, 20 and so on up to 90, ten tasks of the hundred,
                            // which leaves 90 increments.
                            if (i % 10 == 0) throw std::runtime_error("ignored");
                            ++done;
                        })
                        .ok());
    // A thrown task must still count as finished, or this call would never return.
    pool.wait_idle();
    EXPECT_EQ(done.load(), 90);
}

TEST(TaskPool, OrderedTasksRunOneAfterAnotherInTheirOrder) {
    // Several workers are needed, as with a single one the tasks could not overlap anyway.
    wf::TaskPool pool(4, 16);
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> order;  // written by one ordered task at a time
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(pool.spawn_in_order([&, i] {
                            // The increment gives the new count, so anything above 1 means another
                            // ordered task is inside.
                            if (++running > 1) overlapped = true;
                            const bool throws = i % 50 == 0;
                            if (!throws) order.push_back(i);
                            // Has to come before the throw; otherwise the count would stay raised
                            // and the next task would report an overlap.
                            --running;
                            if (throws) throw std::runtime_error("ignored");
                        })
                        .ok());
    pool.wait_idle();
    EXPECT_FALSE(overlapped.load());
    // Tasks 0, 50, 100 and 150 throw without adding their number: 200 - 4 = 196.
    ASSERT_EQ(order.size(), 196u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(TaskPool, ExtraWorkersRetireWhenIdle) {
    // The short idle time of 20 ms lets the two extra workers leave within the test.
    wf::TaskPool pool(1, 8, std::chrono::milliseconds(20));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::latch started(3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pool.spawn([&, released] {
                            started.count_down();
                            released.wait();
                        })
                        .ok());
    started.wait();
    release.set_value();
    pool.wait_idle();
    // Bounded (10 s) wait for the idle workers to retire.
    for (int i = 0; i < 1000 && pool.worker_count() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Retirement stops at the pool's base size of 1, not at zero.
    EXPECT_EQ(pool.worker_count(), 1u);
    // And the pool still works afterwards.
    std::promise<int> answer;
    ASSERT_TRUE(pool.spawn([&] { answer.set_value(7); }).ok());
    EXPECT_EQ(answer.get_future().get(), 7);
}

// Thread start fails (the system is out of threads) from the `allowed`-th start on.
wf::TaskPool::ThreadStarter failing_after(int allowed, std::atomic<int>& starts) {
    // Holds starts by reference, so the counter must outlive the pool; the tests declare it first.
    return [allowed, &starts](std::function<void()> body) {
        // With allowed = 1 the first call sees 0 and starts a thread, the second sees 1 and
        // throws. Failed attempts are counted too.
        if (starts++ >= allowed)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    };
}

TEST(TaskPool, ATaskNoWorkerCanRunIsGivenBackWithTheReason) {
    std::atomic<int> starts{0};
    wf::TaskPool pool(2, 8, std::chrono::seconds(10), failing_after(0, starts));
    for (bool in_order : {false, true}) {
        auto captured = std::make_shared<int>(0);
        const std::weak_ptr<int> watch = captured;
        std::atomic<bool> ran{false};
        std::function<void()> task = [&ran, captured] { ran = true; };
        // Drops the test's own reference, leaving the task as the only owner. The weak pointer
        // then expires exactly when the last copy of the task is destroyed.
        captured.reset();
        const wf::Status queued =
            in_order ? pool.spawn_in_order(std::move(task)) : pool.spawn(std::move(task));
        ASSERT_FALSE(queued.ok()) << in_order;
        EXPECT_EQ(
            queued.error_text(),
            "failed to start a worker thread: Resource temporarily unavailable (os error 11)");
        EXPECT_TRUE(watch.expired()) << "the pool kept the task";
        EXPECT_FALSE(ran.load());
        EXPECT_EQ(pool.worker_count(), 0u);
    }
    pool.wait_idle();  // nothing is left queued
}

TEST(TaskPool, WhenOnlyExtraWorkersFailTheRunningOnesTakeTheWork) {
    std::atomic<int> starts{0};
    // One thread may start; each later attempt fails.
    wf::TaskPool pool(1, 8, std::chrono::seconds(10), failing_after(1, starts));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::latch first_started(1);
    ASSERT_TRUE(pool.spawn([&, released] {
                        first_started.count_down();
                        released.wait();
                    })
                    .ok());
    first_started.wait();
    std::atomic<int> later{0};
    // These still report success although no further thread starts, because the running worker can
    // take them once it is released.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pool.spawn([&] { ++later; }).ok());
    EXPECT_EQ(pool.worker_count(), 1u);
    release.set_value();
    pool.wait_idle();
    EXPECT_EQ(later.load(), 3);
    EXPECT_EQ(pool.worker_count(), 1u);
}

}  // namespace
