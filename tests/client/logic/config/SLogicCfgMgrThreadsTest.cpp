#include "client/logic/config/SLogicCfgMgr.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/config/ILogicCfgWriter.h"
#include "tests/client/logic/config/TCfgFixture.h"

namespace
{
// Spins (yielding) until the condition holds; false after a generous minute.
bool SpinUntil(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class SLogicCfgMgrThreadsTest : public TCfgFixture
{
protected:
    TCountedCfg* Installed(const char* name)
    {
        return static_cast<TCountedCfg*>(m_registry->GetInstalledCfg(name));
    }
};

// A reader on its own thread keeps switching while the writer commits and at
// once tries to roll back: either the rollback wins and the reader never held
// the new table, or the reader wins and the rollback is refused. The reader
// reads every table it takes, so a table freed under it shows under the
// sanitizers.
TEST_F(SLogicCfgMgrThreadsTest, RollbackRacesAReaderSwitching)
{
    constexpr int32_t ROUNDS = 12000;
    TCountedCreator creator;
    m_registry->Register("T", &creator, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    ILogicCfgReader* reader = m_registry->GetReader("T");

    std::atomic<int32_t> started{0};    // the last round the writer began
    std::atomic<int32_t> rolledBack{0}; // the last round whose rollback is done
    std::atomic<int32_t> finished{0};   // the last round the reader finished
    std::atomic<bool> stalled{false};
    bool switchedInRound = false; // the reader's, read by the writer after `finished`
    int64_t readSum = 0;
    std::thread readerThread(
        [&]
        {
            for (int32_t round = 1; round <= ROUNDS; ++round)
            {
                if (!SpinUntil([&] { return started.load(std::memory_order_acquire) >= round; }))
                {
                    stalled = true;
                    return;
                }
                ILogicCfg* held = reader->GetCfg();
                switchedInRound = false;
                // Switch as often as possible while the writer commits and rolls back.
                bool last = false;
                do
                {
                    last = rolledBack.load(std::memory_order_acquire) >= round;
                    reader->Update();
                    readSum += static_cast<TCountedCfg*>(reader->GetCfg())->Value();
                    switchedInRound = switchedInRound || reader->GetCfg() != held;
                } while (!last);
                finished.store(round, std::memory_order_release);
            }
        });

    int32_t rollbacks = 0;
    auto writerRounds = [&]
    {
        for (int32_t round = 1; round <= ROUNDS && !stalled; ++round)
        {
            TCountedCfg* before = Installed("T");
            started.store(round, std::memory_order_release);
            ILogicCfgWriter* writer = m_registry->GetWriter("T");
            writer->Prepare();
            ASSERT_EQ(writer->Commit(), 1);
            TCountedCfg* fresh = Installed("T");
            const int32_t result = writer->Rollback();
            rolledBack.store(round, std::memory_order_release);
            ASSERT_TRUE(
                SpinUntil([&] { return finished.load(std::memory_order_acquire) >= round; }));
            // Whoever won, the reader ends on the installed table.
            ASSERT_EQ(reader->GetCfg(), Installed("T")) << "round " << round;
            if (result)
            {
                ++rollbacks;
                ASSERT_EQ(Installed("T"), before) << "round " << round;
                // Rolled back under a reader that had taken the new table: it read freed memory.
                ASSERT_FALSE(switchedInRound) << "round " << round;
            }
            else
            {
                ASSERT_EQ(Installed("T"), fresh) << "round " << round;
                ASSERT_EQ(writer->IsAllSwitched(), 1);
                writer->ReleaseOld();
            }
            writer->Release();
            // Only the installed table is left.
            ASSERT_EQ(creator.shared->created - creator.shared->destroyed, 1) << "round " << round;
        }
    };
    writerRounds();
    // After a failed round the reader runs out its rounds on a table nobody changes.
    started.store(ROUNDS, std::memory_order_release);
    rolledBack.store(ROUNDS, std::memory_order_release);
    readerThread.join();
    EXPECT_FALSE(stalled);
    EXPECT_GT(readSum, 0);
    // How often each side won is up to the scheduler: only recorded.
    RecordProperty("rollbacks", rollbacks);
    reader->Release();
}
} // namespace
