/*
 * Checks when a thread object may be started, joined and started again, using small subclasses
 * whose Run records what happened. Started and running are separate states: running ends with Run,
 * while started lasts until a successful Join. The last tests cover a helper whose Run calls two
 * bound members of an owner.
 */
#include "engine/base/core/SThread.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/core/SEvent.h"
#include "engine/base/core/SThreadHelper.h"

namespace
{
class TCountingThread : public SThread
{
public:
    explicit TCountingThread(uint32_t detached = 0) : SThread(detached, 0) {}
    int32_t Run() override
    {
        runs.fetch_add(1);
        // Asked from inside Run, this must be true, so the running state has to be set before Run
        // is entered.
        sawRunning = IsRunning();
        return 1;
    }
    std::atomic<int> runs{0};
    std::atomic<uint32_t> sawRunning{0};
};

TEST(SThreadThreadsTest, StartThenJoinRunsOnceAndClearsStarted)
{
    TCountingThread thread;
    EXPECT_EQ(thread.Join(), 0); // never started
    ASSERT_EQ(thread.Start(0), 1);
    EXPECT_EQ(thread.IsStarted(), 1u);
    EXPECT_EQ(thread.Join(), 1);
    // Join clears the started state, which is why the second Join below is refused.
    EXPECT_EQ(thread.IsStarted(), 0u);
    EXPECT_EQ(thread.runs.load(), 1);
    EXPECT_EQ(thread.sawRunning.load(), 1u);
    EXPECT_EQ(thread.IsRunning(), 0u);
    EXPECT_EQ(thread.Join(), 0);
    EXPECT_EQ(thread.Cancel(), 0); // not running
}

TEST(SThreadThreadsTest, StartWithStackSize)
{
    TCountingThread thread;
    ASSERT_EQ(thread.Start(256 * 1024), 1);
    EXPECT_EQ(thread.Join(), 1);
    EXPECT_EQ(thread.runs.load(), 1);
    TCountingThread tooSmall;
    EXPECT_EQ(tooSmall.Start(1), 0); // below the system minimum
    // A failed start must not leave the object marked as started, or it would block a later one.
    EXPECT_EQ(tooSmall.IsStarted(), 0u);
}

class TDetachedThread : public SThread
{
public:
    TDetachedThread() : SThread(1, 0) { done.Init(1, 0); }
    int32_t Run() override
    {
        done.Set();
        return 1;
    }
    SEvent done;
};

TEST(SThreadThreadsTest, DetachedThreadCannotBeJoined)
{
    TDetachedThread thread;
    ASSERT_EQ(thread.Start(0), 1);
    // The refusal does not depend on whether Run is over yet.
    EXPECT_EQ(thread.Join(), 0);
    EXPECT_EQ(thread.done.Wait(SEvent::INFINITE_WAIT), 1);
    // Let the thread leave Run before the object goes away.
    while (thread.IsRunning())
        std::this_thread::yield();
}

// Runs until released, so that it is surely running while the test acts.
class TGatedThread : public SThread
{
public:
    explicit TGatedThread(uint32_t detached = 0) : SThread(detached, 0)
    {
        release.Init(1, 0);
        finished.Init(1, 0);
    }
    int32_t Run() override
    {
        runs.fetch_add(1);
        release.Wait(SEvent::INFINITE_WAIT);
        // This is set before Run returns, so a test that has waited for it must still poll
        // IsRunning before the object may go.
        finished.Set();
        return 1;
    }
    std::atomic<int> runs{0};
    SEvent release;
    SEvent finished;
};

TEST(SThreadThreadsTest, StartWhileStartedIsRefused)
{
    TGatedThread thread;
    ASSERT_EQ(thread.Start(0), 1);
    EXPECT_EQ(thread.Start(0), 0);
    EXPECT_EQ(thread.IsStarted(), 1u);
    thread.release.Set();
    EXPECT_EQ(thread.Join(), 1);
    EXPECT_EQ(thread.runs.load(), 1);
    // Joined, the object may run again.
    ASSERT_EQ(thread.Start(0), 1);
    // The release event is still set from the first run, so the second one passes its wait without
    // another Set.
    EXPECT_EQ(thread.Join(), 1);
    EXPECT_EQ(thread.runs.load(), 2);
}

TEST(SThreadThreadsTest, ADetachedThreadStaysStarted)
{
    TGatedThread thread(1);
    ASSERT_EQ(thread.Start(0), 1);
    EXPECT_EQ(thread.Start(0), 0);
    thread.release.Set();
    EXPECT_EQ(thread.finished.Wait(SEvent::INFINITE_WAIT), 1);
    while (thread.IsRunning())
        std::this_thread::yield();
    // It cannot be joined, so it is never known to be over.
    EXPECT_EQ(thread.Start(0), 0);
    EXPECT_EQ(thread.runs.load(), 1);
}

struct TOwner
{
    // No lock is needed: the helper makes both calls on one thread, and the test reads the list
    // after Join.
    std::vector<std::string> calls;
    void First() { calls.push_back("first"); }
    int Second(int32_t value)
    {
        calls.push_back("second " + std::to_string(value));
        return 0;
    }
};

TEST(SThreadThreadsTest, HelperCallsBothMembersInOrder)
{
    TOwner owner;
    SThreadHelper<TOwner> helper(&owner);
    helper.BindFirst(&TOwner::First);
    helper.BindSecond(&TOwner::Second, 42);
    ASSERT_EQ(helper.Start(0), 1);
    ASSERT_EQ(helper.Join(), 1);
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(owner.calls[0], "first");
    EXPECT_EQ(owner.calls[1], "second 42");
}

TEST(SThreadThreadsTest, HelperWithoutOwnerReturnsOne)
{
    SThreadHelper<TOwner> helper(nullptr);
    helper.BindFirst(&TOwner::First);
    // Run is called directly here, on the test's own thread. With no owner the bound member must
    // be left uncalled.
    EXPECT_EQ(helper.Run(), 1);
    TOwner owner;
    SThreadHelper<TOwner> onlySecond(&owner);
    onlySecond.BindSecond(&TOwner::Second, 7);
    // Second itself returns 0, so the 1 is the helper's own result. The unbound first member is
    // skipped.
    EXPECT_EQ(onlySecond.Run(), 1);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0], "second 7");
}
} // namespace
