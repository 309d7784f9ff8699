/*
 * Runs config table reloads on the updater's own thread and checks what becomes of the old and new
 * instances. The tests start an updater on named tables, wait for task states, and end the run
 * with Finish, Stop or Release. The creators' shared counters show which instances were freed.
 * Since the work happens on another thread, the counts are read after a wait for a state or for
 * the thread's end, or after a Release that stops the thread.
 */
#include "client/logic/config/SLogicCfgUpdater.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/ILogicCfgReader.h"
#include "engine/base/system/SSleep.h"
#include "tests/client/logic/config/TCfgFixture.h"
#include "tests/engine/base/support/TWaitUntil.h"

namespace
{
// A and B are loaded before each test, so a Start already has an installed instance to replace.
class SLogicCfgUpdaterThreadsTest : public TCfgFixture
{
protected:
    void SetUp() override
    {
        TCfgFixture::SetUp();
        m_registry->Register("A", &m_a, 0);
        m_registry->Register("B", &m_b, 0);
        ASSERT_EQ(m_registry->LoadAll(), 1);
        m_updater = m_registry->CreateUpdater(0);
    }

    void TearDown() override
    {
        // Null when a failed assertion left SetUp before the updater was created, or when the test
        // released the updater itself.
        if (m_updater)
            m_updater->Release();
        TCfgFixture::TearDown();
    }

    TCountedCfg* Installed(const char* name)
    {
        return static_cast<TCountedCfg*>(m_registry->GetInstalledCfg(name));
    }

    bool Ends()
    {
        return TWaitUntil([this] { return m_updater->IsRunning() == 0; });
    }

    // Polls for exactly this state, so a state the task merely passes through could be missed.
    // COMMITTED can be waited for while a reader still holds the old table, which keeps the task
    // there.
    bool Reaches(const char* name, int32_t state)
    {
        return TWaitUntil([&] { return m_updater->GetTaskState(name) == state; });
    }

    // Registered by address, so the creators are members and outlive TearDown.
    TCountedCreator m_a;
    TCountedCreator m_b;
    ILogicCfgUpdater* m_updater = nullptr;
};

// The repeated name causes the refusal, not the unregistered one: an unknown name alone is
// accepted and fails later as a task. The whole list is dropped, so A gets no task either.
TEST_F(SLogicCfgUpdaterThreadsTest, StartRefusesANameGivenTwice)
{
    EXPECT_EQ(m_updater->Start({"StringRes", "A", "StringRes"}), 0);
    EXPECT_EQ(m_updater->GetTaskState("StringRes"), 0);
    EXPECT_EQ(m_updater->GetTaskState("A"), 0);
    EXPECT_EQ(m_updater->IsRunning(), 0);
    // With no tasks nothing is left to commit, so the answer is 1.
    EXPECT_EQ(m_updater->IsAllCommitted(), 1);
}

TEST_F(SLogicCfgUpdaterThreadsTest, TablesWithoutReadersAreDoneAndTheThreadEndsAfterFinish)
{
    TCountedCfg* oldA = Installed("A");
    ASSERT_EQ(m_updater->Start({"", "A", "B"}), 1);
    // Cannot race with quick tasks: the thread stays alive until Finish even when every table is
    // done.
    EXPECT_EQ(m_updater->IsRunning(), 1);
    EXPECT_EQ(m_updater->GetTaskState(""), 0);
    ASSERT_TRUE(Reaches("A", SLogicCfgUpdater::TASK_DONE));
    ASSERT_TRUE(Reaches("B", SLogicCfgUpdater::TASK_DONE));
    // A task that has moved on to DONE no longer counts as committed.
    EXPECT_EQ(m_updater->IsAllCommitted(), 0);
    m_updater->Finish();
    ASSERT_TRUE(Ends());
    EXPECT_NE(Installed("A"), oldA);
    // The old instance is already freed here; only its address is compared.
    EXPECT_EQ(Installed("A")->Previous(), oldA);
    EXPECT_EQ(m_a.shared->destroyed, 1);
    EXPECT_EQ(m_b.shared->destroyed, 1);

    // Started again on the same updater.
    ASSERT_EQ(m_updater->Start({"A"}), 1);
    // Finish straight after Start does not cancel anything: the pending task still runs to DONE
    // before the thread ends.
    m_updater->Finish();
    ASSERT_TRUE(Ends());
    EXPECT_EQ(m_updater->GetTaskState("A"), SLogicCfgUpdater::TASK_DONE);
    EXPECT_EQ(m_a.shared->destroyed, 2);
}

TEST_F(SLogicCfgUpdaterThreadsTest, AnUnknownTableFailsAndOnlyStopEndsTheThread)
{
    ASSERT_EQ(m_updater->Start({"Unknown", "A"}), 1);
    ASSERT_TRUE(Reaches("Unknown", SLogicCfgUpdater::TASK_FAILED));
    ASSERT_TRUE(Reaches("A", SLogicCfgUpdater::TASK_DONE));
    EXPECT_EQ(m_updater->IsAllCommitted(), 0);
    m_updater->Finish();
    // Staying alive gives no event to wait for, so the thread gets about 20 ms in which it could
    // have ended.
    for (int i = 0; i < 20; ++i)
        SSleepOneMs();
    EXPECT_EQ(m_updater->IsRunning(), 1);

    // Reset while running changes nothing.
    m_updater->Reset();
    EXPECT_EQ(m_updater->IsRunning(), 1);
    EXPECT_EQ(m_updater->GetTaskState("Unknown"), SLogicCfgUpdater::TASK_FAILED);
    EXPECT_EQ(m_updater->Start({"B"}), 0);

    m_updater->Stop();
    ASSERT_TRUE(Ends());
    EXPECT_EQ(m_updater->GetTaskState("A"), SLogicCfgUpdater::TASK_DONE);
    m_updater->Reset();
    EXPECT_EQ(m_updater->GetTaskState("A"), 0);
}

TEST_F(SLogicCfgUpdaterThreadsTest, StopRollsBackWhileTheReaderHasNotSwitched)
{
    ILogicCfgReader* reader = m_registry->GetReader("A");
    TCountedCfg* oldA = Installed("A");
    ASSERT_EQ(m_updater->Start({"A"}), 1);
    ASSERT_TRUE(Reaches("A", SLogicCfgUpdater::TASK_COMMITTED));
    EXPECT_EQ(m_updater->IsAllCommitted(), 1);
    EXPECT_EQ(reader->IsChanged(), 1);
    EXPECT_EQ(reader->GetCfg(), oldA);
    m_updater->Stop();
    ASSERT_TRUE(Ends());
    // The rollback does not show in the task state; the installed table has to be looked at.
    EXPECT_EQ(m_updater->GetTaskState("A"), SLogicCfgUpdater::TASK_COMMITTED);
    EXPECT_EQ(Installed("A"), oldA);
    EXPECT_EQ(reader->IsChanged(), 0);
    EXPECT_EQ(m_a.shared->destroyed, 1); // the new instance
    reader->Release();
}

TEST_F(SLogicCfgUpdaterThreadsTest, AStoppedUpdateLeavesTheOldTableToItsLastReader)
{
    ILogicCfgReader* first = m_registry->GetReader("A");
    ILogicCfgReader* second = m_registry->GetReader("A");
    TCountedCfg* oldA = Installed("A");
    ASSERT_EQ(m_updater->Start({"A"}), 1);
    ASSERT_TRUE(Reaches("A", SLogicCfgUpdater::TASK_COMMITTED));
    first->Update();
    // One reader switched: the rollback is refused and the new table stays.
    m_updater->Stop();
    ASSERT_TRUE(Ends());
    EXPECT_NE(Installed("A"), oldA);
    m_updater->Reset();
    // The second reader still holds the old table, so neither Stop nor Reset may free it.
    EXPECT_EQ(m_a.shared->destroyed, 0);
    EXPECT_EQ(static_cast<TCountedCfg*>(second->GetCfg())->Value(), 1);
    second->Release();
    EXPECT_EQ(m_a.shared->destroyed, 1);
    first->Release();
    // The first reader is on the installed table, so its release frees nothing.
    EXPECT_EQ(m_a.shared->destroyed, 1);
}

TEST_F(SLogicCfgUpdaterThreadsTest, ReadersKeepReadingWhileTheyAreSwitched)
{
    ILogicCfgReader* reader = m_registry->GetReader("A");
    ASSERT_EQ(m_updater->Start({"A", "B"}), 1);
    m_updater->Finish();
    // The reader reads its table and switches, as a frame would, until the
    // old instance is no longer needed.
    int32_t seen = 0;
    bool done = TWaitUntil(
        [&]
        {
            seen = static_cast<TCountedCfg*>(reader->GetCfg())->Value();
            reader->Update();
            return m_updater->GetTaskState("A") == SLogicCfgUpdater::TASK_DONE;
        });
    ASSERT_TRUE(done);
    ASSERT_TRUE(Ends());
    EXPECT_EQ(static_cast<TCountedCfg*>(reader->GetCfg())->Value(), 2);
    // The last pass may have read either table. If the task becomes DONE between Update and the
    // state check, `seen` is still 1 from the old table; one pass later it would be 2.
    EXPECT_GE(seen, 1);
    EXPECT_EQ(m_a.shared->destroyed, 1);
    EXPECT_EQ(m_updater->GetTaskState("B"), SLogicCfgUpdater::TASK_DONE);
    reader->Release();
}

TEST_F(SLogicCfgUpdaterThreadsTest, ReleasingARunningUpdaterStopsIt)
{
    ILogicCfgReader* reader = m_registry->GetReader("A");
    ASSERT_EQ(m_updater->Start({"A"}), 1);
    ASSERT_TRUE(Reaches("A", SLogicCfgUpdater::TASK_COMMITTED));
    m_updater->Release();
    m_updater = nullptr;
    // Checked without a wait: Release has to stop the thread and roll back before it returns.
    EXPECT_EQ(reader->IsChanged(), 0); // rolled back
    EXPECT_EQ(m_a.shared->destroyed, 1);
    reader->Release();
}

TEST_F(SLogicCfgUpdaterThreadsTest, PackageFlagRunsOnAManagerNotInUse)
{
    ILogicCfgUpdater* packaged = m_registry->CreateUpdater(1);
    // The fixture's manager is initialised: it must stay untouched.
    EXPECT_EQ(packaged->Start({"A"}), 0);
    EXPECT_EQ(packaged->GetTaskState("A"), 0);
    EXPECT_EQ(packaged->IsRunning(), 0);
    EXPECT_EQ(m_manager.IsInitialised(), 1);

    // Not initialised: the thread initialises it for its run and shuts it down.
    m_manager.Shutdown();
    // Starts at -1 to tell a hook that did not run from one that saw 0 or 1. Atomic because the
    // hook runs on the updater's thread.
    std::atomic<int32_t> initialisedWhileRead{-1};
    m_a.shared->onRead = [&] { initialisedWhileRead = m_manager.IsInitialised(); };
    ASSERT_EQ(packaged->Start({"A"}), 1);
    packaged->Finish();
    ASSERT_TRUE(TWaitUntil([&] { return packaged->IsRunning() == 0; }));
    EXPECT_EQ(packaged->GetTaskState("A"), SLogicCfgUpdater::TASK_DONE);
    EXPECT_EQ(initialisedWhileRead, 1);
    EXPECT_EQ(m_manager.IsInitialised(), 0);

    // Without a manager the thread ends at once with its tasks pending.
    SPakfileMgr::SetInstance(nullptr);
    ASSERT_EQ(packaged->Start({"A"}), 1);
    ASSERT_TRUE(TWaitUntil([&] { return packaged->IsRunning() == 0; }));
    EXPECT_EQ(packaged->GetTaskState("A"), SLogicCfgUpdater::TASK_PENDING);
    packaged->Release();
    // The hook refers to a local of this test, so it must be gone before the test returns.
    m_a.shared->onRead = nullptr;
}
} // namespace
