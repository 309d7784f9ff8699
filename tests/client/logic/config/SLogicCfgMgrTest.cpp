/*
 * Checks how the registry loads tables, swaps them while readers hold them, and frees them. Tables
 * are registered with a creator, LoadAll builds and installs an instance per registered name, and
 * readers keep the instance they took until they call Update. A writer replaces one table through
 * Prepare and Commit, followed by Rollback or ReleaseOld. Since old instances must live as long as
 * a reader holds them, the tests count creations and destructions in the record that a creator
 * shares with its instances.
 */
#include "client/logic/config/SLogicCfgMgr.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/config/ILogicCfgWriter.h"
#include "client/logic/config/SLogicCfgLoadBuffer.h"
#include "client/logic/config/SLogicCfgStrPool.h"
#include "client/logic/config/STabConfigCreator.h"
#include "tests/client/logic/config/TCfgFixture.h"

namespace
{
class SLogicCfgMgrTest : public TCfgFixture
{
protected:
    // The cast is unchecked and fits names registered with a TCountedCreator; it gives null while
    // nothing is installed.
    TCountedCfg* Installed(const char* name)
    {
        return static_cast<TCountedCfg*>(m_registry->GetInstalledCfg(name));
    }
};

// A creator whose deletion the test sees.
class TDeletedCreator : public TCountedCreator
{
public:
    explicit TDeletedCreator(int32_t* deleted) : m_deleted(deleted) {}
    ~TDeletedCreator() override { ++*m_deleted; }

private:
    // Written in the destructor, so the counter must outlive the creator.
    int32_t* m_deleted;
};

// Counts the calls; its address also serves as the callback's data, which shows that the pointer
// arrives unchanged.
int g_waitCalls = 0;
int32_t CountWait(void* data)
{
    EXPECT_EQ(data, &g_waitCalls);
    ++g_waitCalls;
    return 1;
}

TEST_F(SLogicCfgMgrTest, RegisterRefusesNullAndTakenNames)
{
    TCountedCreator creator;
    EXPECT_EQ(m_registry->Register("StringRes", &creator, 0), 1);
    // The first registration of a name stands: neither the entry nor the load order changes.
    EXPECT_EQ(m_registry->Register("StringRes", &creator, 1), 0);
    EXPECT_EQ(m_registry->Register(nullptr, &creator, 0), 0);
    EXPECT_EQ(m_registry->GetLoadOrder(), std::vector<std::string>{"StringRes"});
    EXPECT_EQ(m_registry->GetCreator("StringRes"), &creator);
    EXPECT_EQ(m_registry->GetCreator("Other"), nullptr);
    EXPECT_EQ(m_registry->GetReader("Other"), nullptr);
    EXPECT_EQ(m_registry->GetWriter(nullptr), nullptr);
    // Nothing is loaded yet.
    EXPECT_EQ(m_registry->GetMemSize(), 0u);
    EXPECT_EQ(creator.shared->created, 0);
}

TEST_F(SLogicCfgMgrTest, LoadAllBuildsInRegistrationOrder)
{
    std::vector<std::string> order;
    // Zeta comes first although Alpha sorts before it, which tells registration order from name
    // order.
    TCountedCreator zeta(&order, "Zeta");
    TCountedCreator alpha(&order, "Alpha");
    ASSERT_EQ(m_registry->Register("Zeta", &zeta, 0), 1);
    ASSERT_EQ(m_registry->Register("Alpha", &alpha, 0), 1);
    EXPECT_EQ(m_registry->LoadAll(), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"Zeta", "Alpha"}));
    ASSERT_NE(Installed("Zeta"), nullptr);
    EXPECT_EQ(Installed("Zeta")->WasRead(), 1);
    EXPECT_EQ(Installed("Zeta")->Previous(), nullptr);
    EXPECT_EQ(m_registry->GetMemSize(), 200u);
    EXPECT_EQ(m_log.GetString(), "");

    // A second run loads against the installed instances and frees them.
    TCountedCfg* first = Installed("Alpha");
    EXPECT_EQ(m_registry->LoadAll(), 1);
    // The object behind first was freed by this LoadAll, as no reader held it; its address may be
    // compared but the object not touched.
    EXPECT_EQ(Installed("Alpha")->Previous(), first);
    EXPECT_EQ(alpha.shared->destroyed, 1);
    EXPECT_EQ(zeta.shared->destroyed, 1);
}

TEST_F(SLogicCfgMgrTest, LoadAllStopsAtTheFirstTableThatFails)
{
    TCountedCreator a;
    // B has a declared column but no file, so its load fails between two tables that would
    // succeed. A stays installed, and C is not even created.
    STabConfigCreator b("./settings/missing.txt");
    b.DecColInt("Id");
    TCountedCreator c;
    m_registry->Register("A", &a, 0);
    m_registry->Register("B", &b, 0);
    m_registry->Register("C", &c, 0);
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_EQ(m_log.GetString(), "B Cfg Load Failed\n");
    EXPECT_NE(Installed("A"), nullptr);
    EXPECT_EQ(m_registry->GetInstalledCfg("B"), nullptr);
    EXPECT_EQ(c.shared->created, 0);
    // The buffer lives only while LoadAll runs, whatever its end.
    EXPECT_EQ(SLogicCfgLoadBuffer::Exists(), 0);
}

TEST_F(SLogicCfgMgrTest, TablesThatCannotBeBuiltFailTheLoad)
{
    struct Case
    {
        const char* what;
        bool makeNothing;
        int32_t loadResult;
    };
    for (const Case& test : {Case{"no instance", true, 1}, Case{"load fails", false, 0}})
    {
        SCOPED_TRACE(test.what);
        // Each case gets its own registry, released at the end of the loop body while the creator
        // it refers to is still alive.
        auto* registry = new SLogicCfgMgr();
        TCountedCreator creator;
        creator.makeNothing = test.makeNothing;
        creator.shared->loadResult = test.loadResult;
        registry->Register("T", &creator, 0);
        SStrOutput log;
        SSetClientLog(&log);
        EXPECT_EQ(registry->LoadAll(), 0);
        EXPECT_EQ(log.GetString(), "T Cfg Load Failed\n");
        EXPECT_EQ(registry->GetInstalledCfg("T"), nullptr);
        // A failed instance is released at once.
        EXPECT_EQ(creator.shared->destroyed, creator.shared->created);
        // log is local to this case, so the fixture's log must be back before it goes out of
        // scope.
        SSetClientLog(&m_log);
        registry->Release();
    }
}

TEST_F(SLogicCfgMgrTest, FailureLinesNeedANameAndALog)
{
    TCountedCreator failing;
    failing.makeNothing = true;
    // An empty name is accepted and its failure still fails the load, but no line is written for
    // it.
    m_registry->Register("", &failing, 0);
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_EQ(m_log.GetString(), "");

    m_registry->Clear();
    m_registry->Register("T", &failing, 0);
    SSetClientLog(nullptr);
    EXPECT_EQ(m_registry->LoadAll(), 0);
}

TEST_F(SLogicCfgMgrTest, AReaderTakenBeforeLoadAllFailsIt)
{
    TCountedCreator a;
    m_registry->Register("A", &a, 0);
    ILogicCfgReader* reader = m_registry->GetReader("A");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetCfg(), nullptr);
    EXPECT_EQ(reader->IsChanged(), 0);

    // The reader was taken while nothing was installed and so holds null. LoadAll installs the
    // instance, but a reader that has not switched to it makes the table count as failed.
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_EQ(m_log.GetString(), "A Cfg Load Failed\n");
    // The new instance stays installed for the reader to take.
    ASSERT_NE(Installed("A"), nullptr);
    EXPECT_EQ(reader->IsChanged(), 1);
    reader->Update();
    EXPECT_EQ(reader->GetCfg(), Installed("A"));
    EXPECT_EQ(reader->IsChanged(), 0);
    reader->Release();
}

TEST_F(SLogicCfgMgrTest, AReaderTakenAfterLoadingHoldsTheTable)
{
    TCountedCreator a;
    m_registry->Register("A", &a, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    ILogicCfgReader* reader = m_registry->GetReader("A");
    EXPECT_EQ(reader->GetCfg(), Installed("A"));
    // GetReader hands over one reference; the last Release ends the reader's hold on the table.
    EXPECT_EQ(reader->GetRefCount(), 1u);
    EXPECT_EQ(reader->AddRef(), 2u);
    EXPECT_EQ(reader->Release(), 1u);
    // Counted as switched: a second LoadAll may free the old instance.
    reader->Release();
    EXPECT_EQ(m_registry->LoadAll(), 1);
    EXPECT_EQ(a.shared->destroyed, 1);
}

TEST_F(SLogicCfgMgrTest, WriterKeepsTheOldTableUntilTheReaderSwitches)
{
    TCountedCreator a;
    m_registry->Register("A", &a, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    TCountedCfg* v1 = Installed("A");
    ILogicCfgReader* reader = m_registry->GetReader("A");

    // Rolled back before the reader switched: the old table returns.
    ILogicCfgWriter* writer = m_registry->GetWriter("A");
    EXPECT_EQ(writer->Commit(), 0); // nothing prepared
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    TCountedCfg* v2 = Installed("A");
    EXPECT_NE(v2, v1);
    EXPECT_EQ(v2->Previous(), v1);
    EXPECT_EQ(writer->IsAllSwitched(), 0);
    EXPECT_EQ(reader->IsChanged(), 1);
    EXPECT_EQ(reader->GetCfg(), v1);
    // The result is 1 although nothing was freed, so it cannot tell whether the old instance is
    // gone.
    EXPECT_EQ(writer->ReleaseOld(), 1); // not yet: the reader holds v1
    EXPECT_EQ(a.shared->destroyed, 0);
    // The reader has not left v1, so v1 can go back into the entry, and v2, which nobody reads, is
    // destroyed at once.
    EXPECT_EQ(writer->Rollback(), 1);
    EXPECT_EQ(Installed("A"), v1);
    EXPECT_EQ(a.shared->destroyed, 1); // v2
    EXPECT_EQ(reader->IsChanged(), 0);
    writer->Release();

    // Once the reader switched, rollback refuses and the old one goes once.
    writer = m_registry->GetWriter("A");
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    TCountedCfg* v3 = Installed("A");
    reader->Update();
    EXPECT_EQ(reader->GetCfg(), v3);
    // v3 is now in use by the reader and rolling back would free it under that reader, so the
    // entry stays as it is.
    EXPECT_EQ(writer->Rollback(), 0);
    EXPECT_EQ(Installed("A"), v3);
    EXPECT_EQ(writer->IsAllSwitched(), 1);
    EXPECT_EQ(writer->ReleaseOld(), 1);
    EXPECT_EQ(a.shared->destroyed, 2); // v1
    // The writer no longer refers to v1, so a second call frees nothing and still succeeds.
    EXPECT_EQ(writer->ReleaseOld(), 1);
    EXPECT_EQ(a.shared->destroyed, 2);
    writer->Release();
    reader->Release();
}

TEST_F(SLogicCfgMgrTest, ReleasedReadersNoLongerHoldTheOldTable)
{
    TCountedCreator a;
    m_registry->Register("A", &a, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    ILogicCfgReader* reader = m_registry->GetReader("A");
    ILogicCfgWriter* writer = m_registry->GetWriter("A");
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    EXPECT_EQ(writer->IsAllSwitched(), 0);
    // The only reader goes without calling Update. As it no longer counts, nothing is left to
    // switch and ReleaseOld may free the old instance.
    reader->Release();
    EXPECT_EQ(writer->IsAllSwitched(), 1);
    writer->ReleaseOld();
    EXPECT_EQ(a.shared->destroyed, 1);
    writer->Release();
}

TEST_F(SLogicCfgMgrTest, AReaderThatLeavesAfterSwitchingDoesNotCountForTheOthers)
{
    TCountedCreator t;
    m_registry->Register("T", &t, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    TCountedCfg* v1 = Installed("T");
    ILogicCfgReader* a = m_registry->GetReader("T");
    ILogicCfgReader* b = m_registry->GetReader("T");
    ILogicCfgWriter* writer = m_registry->GetWriter("T");
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    a->Update();
    // One reader switched and left, one remains. Comparing bare totals, one switch against one
    // reader, would look complete, so what matters is what the remaining reader holds.
    a->Release();
    // B still reads v1: not all switched, and v1 must survive ReleaseOld.
    EXPECT_EQ(writer->IsAllSwitched(), 0);
    writer->ReleaseOld();
    EXPECT_EQ(t.shared->destroyed, 0);
    ASSERT_EQ(b->GetCfg(), v1);
    // Value is read from v1 itself, so the instance has to be alive here, not just its address
    // kept.
    EXPECT_EQ(static_cast<TCountedCfg*>(b->GetCfg())->Value(), 1);

    b->Update();
    EXPECT_EQ(writer->IsAllSwitched(), 1);
    writer->ReleaseOld();
    EXPECT_EQ(t.shared->destroyed, 1);
    // B is the only reader left and it switched: a rollback is refused.
    EXPECT_EQ(writer->Rollback(), 0);
    writer->Release();
    b->Release();
    EXPECT_EQ(t.shared->destroyed, 1);
}

TEST_F(SLogicCfgMgrTest, ASecondLoadAllLeavesTheOldTablesToTheirLastReader)
{
    TCountedCreator t;
    m_registry->Register("T", &t, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    TCountedCfg* v1 = Installed("T");
    ILogicCfgReader* a = m_registry->GetReader("T");
    ILogicCfgReader* b = m_registry->GetReader("T");

    // Both readers still hold v1, so the load reports failure, yet the new instance is installed
    // and v1 is kept for them.
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_EQ(m_log.GetString(), "T Cfg Load Failed\n");
    EXPECT_NE(Installed("T"), v1);
    EXPECT_EQ(a->GetCfg(), v1);
    // v1 goes once neither reader holds it, whether it switched or left.
    a->Update();
    EXPECT_EQ(t.shared->destroyed, 0);
    EXPECT_EQ(static_cast<TCountedCfg*>(b->GetCfg())->Value(), 1);
    b->Release();
    EXPECT_EQ(t.shared->destroyed, 1);
    a->Release();
    EXPECT_EQ(t.shared->destroyed, 1);
    m_registry->Clear();
    EXPECT_EQ(t.shared->destroyed, 2);
}

TEST_F(SLogicCfgMgrTest, AWriterThatCommitsTwiceLosesNoInstance)
{
    TCountedCreator t;
    m_registry->Register("T", &t, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    ILogicCfgReader* reader = m_registry->GetReader("T");
    ILogicCfgWriter* writer = m_registry->GetWriter("T");
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    // This Prepare starts a third instance while the second is installed and the reader is on the
    // first. After the second Commit the entry holds 3, the writer keeps 2 and the reader keeps 1.
    writer->Prepare();
    ASSERT_EQ(writer->Commit(), 1);
    // The reader still holds the first instance, the writer the second one.
    EXPECT_EQ(t.shared->destroyed, 0);
    EXPECT_EQ(static_cast<TCountedCfg*>(reader->GetCfg())->Value(), 1);
    reader->Update();
    // Update jumps from 1 straight to the installed 3. The first instance then has no holder and
    // goes; the second goes with the writer, the third with Clear.
    EXPECT_EQ(static_cast<TCountedCfg*>(reader->GetCfg())->Value(), 3);
    EXPECT_EQ(t.shared->destroyed, 1);
    writer->Release();
    EXPECT_EQ(t.shared->destroyed, 2);
    reader->Release();
    m_registry->Clear();
    EXPECT_EQ(t.shared->created, 3);
    EXPECT_EQ(t.shared->destroyed, 3);
}

TEST_F(SLogicCfgMgrTest, FailedCommitLeavesTheEntryAlone)
{
    TCountedCreator a;
    m_registry->Register("A", &a, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    TCountedCfg* v1 = Installed("A");
    // The record is shared, so the change reaches instances loaded from now on; v1 is loaded
    // already.
    a.shared->loadResult = 0;
    ILogicCfgWriter* writer = m_registry->GetWriter("A");
    writer->Prepare();
    EXPECT_EQ(writer->Commit(), 0);
    EXPECT_EQ(Installed("A"), v1);
    // Commit destroys the prepared instance when its load fails, so Rollback finds nothing to undo
    // and still returns 1.
    EXPECT_EQ(a.shared->destroyed, 1);
    EXPECT_EQ(writer->Rollback(), 1);
    EXPECT_EQ(Installed("A"), v1);
    writer->Release();
}

TEST_F(SLogicCfgMgrTest, WriterFreesWhatItPreparedAndNeverInstalled)
{
    TCountedCreator a;
    m_registry->Register("A", &a, 0);
    ILogicCfgWriter* writer = m_registry->GetWriter("A");
    writer->Prepare();
    writer->Prepare(); // the first instance must not be lost
    EXPECT_EQ(a.shared->created, 2);
    EXPECT_EQ(a.shared->destroyed, 1);
    writer->Release();
    EXPECT_EQ(a.shared->destroyed, 2);
    EXPECT_EQ(m_registry->GetInstalledCfg("A"), nullptr);
}

TEST_F(SLogicCfgMgrTest, WaitCallbackRunsWhenMoreThanHalfASecondPassed)
{
    struct Case
    {
        uint32_t firstMs;
        uint32_t secondMs;
        int calls;
    };
    // Load times add up over the tables and the callback runs once the sum exceeds 500 ms: 300 +
    // 300 = 600 calls it once, 500 does not. The sum then restarts at 0, not at the excess: in 501
    // + 500 the second table does not exceed the limit, while a carried 1 ms would make 501 and a
    // second call.
    for (const Case& test : {Case{501, 0, 1}, Case{500, 0, 0}, Case{300, 300, 1}, Case{501, 501, 2},
                             Case{501, 500, 1}})
    {
        SCOPED_TRACE(std::to_string(test.firstMs) + "+" + std::to_string(test.secondMs));
        g_waitCalls = 0;
        SSetHostWaitCallback(&CountWait, &g_waitCalls);
        m_registry->Clear();
        TCountedCreator first;
        TCountedCreator second;
        first.shared->loadMs = test.firstMs;
        second.shared->loadMs = test.secondMs;
        m_registry->Register("First", &first, 0);
        m_registry->Register("Second", &second, 0);
        EXPECT_EQ(m_registry->LoadAll(), 1);
        EXPECT_EQ(g_waitCalls, test.calls);
        // The creators end with the loop body, so the registry must drop them before.
        m_registry->Clear();
    }
    // Without a callback a long load just goes on.
    SSetHostWaitCallback(nullptr, nullptr);
    TCountedCreator slow;
    slow.shared->loadMs = 5000;
    m_registry->Register("Slow", &slow, 0);
    EXPECT_EQ(m_registry->LoadAll(), 1);
}

TEST_F(SLogicCfgMgrTest, UnregisteredNamesAreSkipped)
{
    TCountedCreator a;
    TCountedCreator b;
    m_registry->Register("A", &a, 0);
    m_registry->Register("B", &b, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    m_registry->Unregister("A");
    m_registry->Unregister("Unknown");
    m_registry->Unregister(nullptr);
    EXPECT_EQ(a.shared->destroyed, 1);
    EXPECT_EQ(m_registry->GetReader("A"), nullptr);
    // The load order keeps the name; LoadAll passes over it without failing, so only B is built
    // again.
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(m_registry->LoadAll(), 1);
    EXPECT_EQ(a.shared->created, 1);
    EXPECT_EQ(b.shared->created, 2);
    EXPECT_EQ(m_registry->GetMemSize(), 100u);
}

TEST_F(SLogicCfgMgrTest, AutoDeleteCreatorsAreOwnedAndOptionallyRegistered)
{
    int32_t deleted = 0;
    auto* unnamed = new TDeletedCreator(&deleted);
    auto* nullName = new TDeletedCreator(&deleted);
    auto* named = new TDeletedCreator(&deleted);
    m_registry->AddAutoDelCreator(unnamed, "");
    m_registry->AddAutoDelCreator(nullName, nullptr);
    // A null creator is ignored even with a valid name, as the empty load order shows.
    m_registry->AddAutoDelCreator(nullptr, "Nothing");
    EXPECT_TRUE(m_registry->GetLoadOrder().empty());
    m_registry->AddAutoDelCreator(named, "StringRes");
    EXPECT_EQ(m_registry->GetLoadOrder(), std::vector<std::string>{"StringRes"});
    EXPECT_EQ(m_registry->GetCreator("StringRes"), named);
    // A taken name is not reported; the creator is owned all the same.
    auto* duplicate = new TDeletedCreator(&deleted);
    m_registry->AddAutoDelCreator(duplicate, "StringRes");
    EXPECT_EQ(m_registry->GetCreator("StringRes"), named);
    ASSERT_EQ(m_registry->LoadAll(), 1);

    // A table handed over is released by Clear before the creators go:
    // its counters live in its creator.
    auto* table = new TCountedCfg(unnamed->shared);
    m_registry->AddAutoDelCfg(table);
    m_registry->AddAutoDelCfg(nullptr);
    m_registry->Clear();
    // These are unnamed, nullName, named and duplicate: four creators owned, registered or not.
    EXPECT_EQ(deleted, 4);
}

TEST_F(SLogicCfgMgrTest, ClearForgetsEverything)
{
    TCountedCreator a;
    m_registry->Register("StringRes", &a, 0);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    ASSERT_NE(SLogicCfgStrPool::Copy("text"), nullptr);
    EXPECT_EQ(SLogicCfgStrPool::GetPageCount(), 1);
    m_registry->Clear();
    EXPECT_EQ(a.shared->destroyed, 1);
    EXPECT_EQ(m_registry->GetReader("StringRes"), nullptr);
    EXPECT_TRUE(m_registry->GetLoadOrder().empty());
    EXPECT_EQ(m_registry->GetMemSize(), 0u);
    EXPECT_EQ(SLogicCfgStrPool::GetPageCount(), 0);
    // Clear destroyed the table but not the registered creator, which lives on the stack and can
    // be registered again in the emptied registry.
    EXPECT_EQ(m_registry->Register("StringRes", &a, 0), 1);
    EXPECT_EQ(m_registry->LoadAll(), 1);
}
} // namespace
