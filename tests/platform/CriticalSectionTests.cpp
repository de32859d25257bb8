#include "platform/CriticalSection.h"
#include "platform/CriticalSectionLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace {

using platform::CriticalSection;
using platform::CriticalSectionLock;

// Safety bound only: a section left held makes the other thread hang.
constexpr auto kHangGuard = std::chrono::seconds(10);

bool OtherThreadCanEnter(CriticalSection& section)
{
    auto entered = std::async(std::launch::async, [&section] {
        CriticalSectionLock lock(section);
        return true;
    });
    return entered.wait_for(kHangGuard) == std::future_status::ready && entered.get();
}

TEST(CriticalSection, OwnerMayEnterAgain)
{
    CriticalSection section;
    {
        CriticalSectionLock outer(section);
        CriticalSectionLock inner(section);
        section.Enter();
        section.Leave();
    }
    EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(CriticalSection, LockLeftByAnExceptionLeavesTheSection)
{
    CriticalSection section;
    auto failing = [&section] {
        CriticalSectionLock lock(section);
        throw std::runtime_error("failed while holding the section");
    };
    EXPECT_THROW(failing(), std::runtime_error);
    EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(CriticalSection, KeepsThreadsApart)
{
    CriticalSection section;
    long counter = 0;
    constexpr int kIncrements = 20000;
    auto work = [&] {
        for (int i = 0; i < kIncrements; ++i) {
            CriticalSectionLock lock(section);
            counter = counter + 1;
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 2L * kIncrements);
}

} // namespace
