#include "platform/usable_cores.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace rach {
namespace {

#if defined(__linux__)
// What taskset does to a process, done to one thread: the count follows the mask, not the
// machine.
TEST(UsableCores, FollowTheAffinityMaskNotTheMachine) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    std::size_t seen = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        seen = detail::AffinityCores();
    }).join();
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(detail::AffinityCores(), static_cast<std::size_t>(CPU_COUNT(&all)));
    EXPECT_LE(UsableCores(), static_cast<std::size_t>(CPU_COUNT(&all)));
}
#endif

TEST(UsableCores, ThreadsForWorkNeverZeroNorAboveTheCap) {
    EXPECT_EQ(ThreadsFor(0, 100, 8), 1u);
    EXPECT_EQ(ThreadsFor(99, 100, 8), 1u);
    EXPECT_EQ(ThreadsFor(1'000'000, 1, 1), 1u);
    EXPECT_LE(ThreadsFor(1'000'000, 1, 4), 4u);
    EXPECT_EQ(ThreadsFor(1'000'000, 1, 1000), UsableCores());
}

}  // namespace
}  // namespace rach
