// The extraction's pool is sized by the cores the process may use, not by the cores online.
#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "library/archive/usable_cores.h"

namespace wf {
namespace {

TEST(UsableCores, CountsOnlyTheCoresTheAffinityAllows) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &original)) allowed.push_back(cpu);
    EXPECT_EQ(usable_cores(), allowed.size());

    for (size_t keep : {size_t{1}, size_t{2}}) {
        if (keep > allowed.size()) continue;
        SCOPED_TRACE(keep);
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (size_t i = 0; i < keep; ++i) CPU_SET(allowed[i], &fewer);
        ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
        EXPECT_EQ(usable_cores(), keep);
        ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    }
}

}  // namespace
}  // namespace wf
