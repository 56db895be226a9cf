#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <latch>
#include <vector>

#include "runtime/task_pool.h"

namespace {

// Long blocking work (downloads) must not hold back a short task queued after it.
TEST(TaskPool, GrowsPastBusyWorkers) {
    wf::TaskPool pool(2, 16);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::latch blockers_started(4);
    for (int i = 0; i < 4; ++i)
        pool.spawn([&, released] {
            blockers_started.count_down();
            released.wait();
        });
    blockers_started.wait();

    std::promise<void> short_done;
    pool.spawn([&] { short_done.set_value(); });
    EXPECT_EQ(short_done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_GE(pool.worker_count(), 5u);
    release.set_value();
    pool.wait_idle();
}

TEST(TaskPool, WaitIdleSeesEveryTaskAndSurvivesThrowingOnes) {
    wf::TaskPool pool(2, 4);
    std::atomic<int> done{0};
    for (int i = 0; i < 100; ++i)
        pool.spawn([&, i] {
            if (i % 10 == 0) throw std::runtime_error("ignored");
            ++done;
        });
    pool.wait_idle();
    EXPECT_EQ(done.load(), 90);
}

TEST(TaskPool, OrderedTasksRunOneAfterAnotherInTheirOrder) {
    wf::TaskPool pool(4, 16);
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> order;  // written by one ordered task at a time
    for (int i = 0; i < 200; ++i)
        pool.spawn_in_order([&, i] {
            if (++running > 1) overlapped = true;
            const bool throws = i % 50 == 0;
            if (!throws) order.push_back(i);
            --running;
            if (throws) throw std::runtime_error("ignored");
        });
    pool.wait_idle();
    EXPECT_FALSE(overlapped.load());
    ASSERT_EQ(order.size(), 196u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(TaskPool, ExtraWorkersRetireWhenIdle) {
    wf::TaskPool pool(1, 8, std::chrono::milliseconds(20));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::latch started(3);
    for (int i = 0; i < 3; ++i)
        pool.spawn([&, released] {
            started.count_down();
            released.wait();
        });
    started.wait();
    release.set_value();
    pool.wait_idle();
    // Bounded (10 s) wait for the idle workers to retire.
    for (int i = 0; i < 1000 && pool.worker_count() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(pool.worker_count(), 1u);
    // And the pool still works afterwards.
    std::promise<int> answer;
    pool.spawn([&] { answer.set_value(7); });
    EXPECT_EQ(answer.get_future().get(), 7);
}

}  // namespace
