// The pool of threads behind the evaluation: every part run once, call after call; the
// caller's floating-point environment on the pool's threads and their error flags back
// on the caller; and a program that ends while a call is under way ends cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "model/workpool.h"
#include "numbers/fpcheck.h"

namespace {

TEST(WorkPool, RunsEveryPartOnceInEachOfManyCalls)
{
    std::vector<std::atomic<int>> runs(300);
    for (int call = 0; call < 2000; ++call) {
        const int count = call % 300;
        for (auto& r : runs) {
            r = 0;
        }
        workpool::ForEachPart(count, [&](int part) { ++runs[part]; });
        for (int i = 0; i < 300; ++i) {
            ASSERT_EQ(runs[i], i < count ? 1 : 0) << "call " << call << ", part " << i;
        }
    }
}

// Parts that take long enough for the pool's threads to take some of them; the threads
// they ran on.
template <typename Part>
std::set<std::thread::id> RunSlowParts(const Part& part)
{
    std::mutex lock;
    std::set<std::thread::id> threads;
    workpool::ForEachPart(64, [&](int i) {
        part(i);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::lock_guard<std::mutex> hold(lock);
        threads.insert(std::this_thread::get_id());
    });
    return threads;
}

TEST(WorkPool, PartsRunInTheCallersEnvironmentAndRaiseTheirFlagsOnTheCaller)
{
    if (workpool::ThreadCount() < 2) {
        GTEST_SKIP() << "a machine of one core has no pool";
    }
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> otherRounding{0};
    ASSERT_EQ(std::fesetround(FE_DOWNWARD), 0);
    const std::set<std::thread::id> threads = RunSlowParts([&](int) {
        otherRounding += std::fegetround() != FE_DOWNWARD;
    });
    std::fesetround(FE_TONEAREST);
    EXPECT_GT(threads.size(), 1u);
    EXPECT_EQ(otherRounding, 0);

    // A division by zero on the pool's threads alone: the caller's check sees it.
    numbers::fpcheck::Clear();
    const std::set<std::thread::id> raisers = RunSlowParts([&](int) {
        if (std::this_thread::get_id() != caller) {
            std::feraiseexcept(FE_DIVBYZERO);
        }
    });
    ASSERT_GT(raisers.size(), 1u);
    EXPECT_TRUE(numbers::fpcheck::Raised());
    numbers::fpcheck::Clear();

    // And a call without errors leaves none behind from the last.
    RunSlowParts([](int) {});
    EXPECT_FALSE(numbers::fpcheck::Raised());
}

std::atomic<bool> callUnderWay{false};

TEST(WorkPoolDeathTest, ProgramEndsCleanlyWhileCallsGoOn)
{
#if defined(SZ_NO_DEATH_TESTS)
    GTEST_SKIP() << "the emulator cannot start the test program again";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread([] {
                for (;;) {
                    workpool::ForEachPart(100, [](int) {
                        callUnderWay = true;
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                    });
                }
            }).detach();
            while (!callUnderWay) {
                std::this_thread::yield();
            }
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
