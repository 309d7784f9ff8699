/*
 * Exercises a map cell and the pool it comes from: handing out and returning records, neighbour
 * lookup, member lists, the group walk over NPCs, and clearing. The fixture holds one cell
 * throughout each test, and fake modules decide which NPCs and missiles exist and write down what
 * is asked of them. The walk keeps its position in the cell between calls, so a test restarts it
 * when it wants to begin at the first NPC again.
 */
#include "client/logic/world/SLMapCell.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/world/SLMapCellPool.h"
#include "tests/client/logic/world/TWorldFakes.h"

namespace
{
using Journal = std::vector<std::string>;

// A cell from a pool of its own, with fake NPC and missile modules.
class SLMapCellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_pool.Init(), 1);
        m_cell = m_pool.Alloc();
        ASSERT_NE(m_cell, nullptr);
        // Map 2, cell (1, 1), index 4. The neighbour test relies on this position, and the clear
        // test on the index.
        m_cell->Init(2, 1, 1, 4);
    }
    void TearDown() override
    {
        // The cell goes back before the pool that owns its record is freed.
        m_pool.Release(m_cell);
        m_pool.Free();
    }

    // Collects from the cursor's present position until a negative result and does not restart, so
    // NPCs already passed are missing from the list.
    std::vector<int32_t> Drain(const char* group)
    {
        std::vector<int32_t> seen;
        for (int32_t npc = m_cell->NextNpcByGroup(group); npc >= 0;
             npc = m_cell->NextNpcByGroup(group))
            seen.push_back(npc);
        return seen;
    }

    // Declared ahead of the fakes, which keep its address; members are destroyed in reverse order,
    // so the journal outlives them.
    Journal m_journal;
    TFakeNpcServices m_npcs{&m_journal};
    TFakeMissleServices m_missiles{&m_journal};
    SLMapCellPool m_pool;
    SLMapCell* m_cell = nullptr;
};

TEST_F(SLMapCellTest, PoolHandsOutExactlyItsRecordsFreshEachTime)
{
    // One less than the full count, because the fixture already holds m_cell.
    EXPECT_EQ(m_pool.GetFreeCount(), SLMapCellPool::CELL_COUNT - 1);
    std::vector<SLMapCell*> cells;
    while (SLMapCell* cell = m_pool.Alloc())
    {
        EXPECT_EQ(cell->GetCellX(), -1);
        EXPECT_EQ(cell->GetCellY(), -1);
        EXPECT_TRUE(cell->GetNpcs().empty());
        cells.push_back(cell);
    }
    EXPECT_EQ(cells.size(), size_t(SLMapCellPool::CELL_COUNT - 1));
    EXPECT_EQ(m_pool.GetFreeCount(), 0);

    m_npcs.Add(1);
    // The record is given coordinates and a member first, so that a leftover from its earlier use
    // would show after the next Alloc.
    cells[0]->Init(0, 3, 4, 5);
    cells[0]->AddNpc(1);
    m_pool.Release(cells[0]);
    m_pool.Release(nullptr);
    SLMapCell* again = m_pool.Alloc();
    // The pool was empty before the release, so the one free record has to be this one. It is
    // still listed once in cells, and the loop below returns it.
    EXPECT_EQ(again, cells[0]);
    EXPECT_EQ(again->GetCellX(), -1);
    EXPECT_TRUE(again->GetNpcs().empty());
    for (SLMapCell* cell : cells)
        m_pool.Release(cell);
    EXPECT_EQ(m_pool.GetFreeCount(), SLMapCellPool::CELL_COUNT - 1);

    SLMapCellPool unused;
    // A pool without Init has no records to give. A second Init on a filled pool is refused with
    // 0.
    EXPECT_EQ(unused.Alloc(), nullptr);
    EXPECT_EQ(unused.GetFreeCount(), 0);
    EXPECT_EQ(m_pool.Init(), 0);
}

TEST_F(SLMapCellTest, NeighboursAndTheirCoordinates)
{
    EXPECT_EQ(m_cell->GetMapIndex(), 2);
    EXPECT_EQ(m_cell->GetIndex(), 4);
    m_cell->SetNeighbour(7, 8);
    m_cell->SetNeighbour(8, 1);
    // Directions run from 0 to 7. Setting 8 or -1 is ignored, and unset or invalid directions read
    // as -1.
    m_cell->SetNeighbour(-1, 1);
    EXPECT_EQ(m_cell->GetNeighbour(7), 8);
    EXPECT_EQ(m_cell->GetNeighbour(0), -1);
    EXPECT_EQ(m_cell->GetNeighbour(8), -1);
    // The eight cells around (1, 1): direction 0 is y + 1, 2 is x - 1, 4 is y - 1 and 6 is x + 1,
    // with the diagonals between them.
    const int32_t expected[8][2] = {{1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}};
    for (int32_t dir = 0; dir < 8; ++dir)
    {
        int32_t x = 0, y = 0;
        ASSERT_TRUE(m_cell->NeighbourCoord(dir, &x, &y));
        EXPECT_EQ(x, expected[dir][0]) << dir;
        EXPECT_EQ(y, expected[dir][1]) << dir;
    }
    // The 99 shows that a refused direction leaves the output alone.
    int32_t x = 99, y = 99;
    EXPECT_FALSE(m_cell->NeighbourCoord(8, &x, &y));
    EXPECT_EQ(x, 99);
}

TEST_F(SLMapCellTest, MembersMustExistInTheirModules)
{
    m_npcs.Add(1);
    EXPECT_TRUE(m_cell->AddNpc(1));
    EXPECT_FALSE(m_cell->AddNpc(2));
    // Objects have no module here, so an index of 0 is accepted and only the negative one is
    // refused.
    EXPECT_TRUE(m_cell->AddObj(0));
    EXPECT_FALSE(m_cell->AddObj(-1));
    EXPECT_FALSE(m_cell->AddMissile(3));
    m_missiles.missiles[3] = TFakeMissile();
    EXPECT_TRUE(m_cell->AddMissile(3));
    EXPECT_FALSE(m_cell->RemoveNpc(2));
    EXPECT_TRUE(m_cell->RemoveObj(0));
    EXPECT_FALSE(m_cell->RemoveObj(0));
    EXPECT_TRUE(m_cell->RemoveMissile(3));
    EXPECT_TRUE(m_cell->GetObjs().empty());
}

TEST_F(SLMapCellTest, RemovingTheNodeUnderTheCursorMovesTheCursorOn)
{
    for (int32_t npc = 1; npc <= 5; ++npc)
    {
        m_npcs.Add(npc);
        ASSERT_TRUE(m_cell->AddNpc(npc));
    }
    // The cursor runs one ahead of the result: the next call returns 1 and already stands on 2.
    m_cell->RestartNpcIter();
    EXPECT_EQ(m_cell->NextNpcByGroup(""), 1);
    // The cursor is on 2: removing it moves the cursor to 3.
    EXPECT_TRUE(m_cell->RemoveNpc(2));
    // Removing the NPC just returned changes nothing.
    EXPECT_TRUE(m_cell->RemoveNpc(1));
    EXPECT_EQ(m_cell->NextNpcByGroup(""), 3);
    EXPECT_TRUE(m_cell->RemoveNpc(5));
    // Only 3 and 4 are left in the list and 3 was just returned, so the rest of the walk is 4
    // alone.
    EXPECT_EQ(Drain(nullptr), (std::vector<int32_t>{4}));
    EXPECT_EQ(m_cell->NextNpcByGroup(""), -1);

    // Group g must not match gg, so the comparison takes the whole name and not a prefix.
    m_npcs.npcs[3].group = "g";
    m_npcs.npcs[4].group = "gg";
    m_cell->RestartNpcIter();
    EXPECT_EQ(Drain("g"), (std::vector<int32_t>{3}));
    m_npcs.npcs[3].valid = false;
    m_cell->RestartNpcIter();
    EXPECT_EQ(Drain(""), (std::vector<int32_t>{4}));
}

TEST_F(SLMapCellTest, FindsSkipInvalidNpcs)
{
    m_npcs.Add(1, 10, 300);
    m_npcs.Add(2, 10, 300);
    m_cell->AddNpc(1);
    m_cell->AddNpc(2);
    // Both NPCs share the serial and template id, so the first one added wins until it turns
    // invalid.
    EXPECT_EQ(m_cell->FindNpcBySerial(10), 1);
    EXPECT_EQ(m_cell->FindNpcByTemplateId(300), 1);
    m_npcs.npcs[1].valid = false;
    EXPECT_EQ(m_cell->FindNpcBySerial(10), 2);
    EXPECT_EQ(m_cell->FindNpcByTemplateId(300), 2);
    EXPECT_EQ(m_cell->FindNpcBySerial(11), -1);
    EXPECT_EQ(m_cell->FindNpcByTemplateId(301), -1);
}

TEST_F(SLMapCellTest, ClearDestroysItsMembersAndEmptiesTheLists)
{
    m_npcs.Add(1);
    m_npcs.Add(2).clientPlayer = true;
    m_npcs.Add(3);
    for (int32_t npc : {1, 2, 3})
        m_cell->AddNpc(npc);
    // NPC 3 stays in the list but is no longer valid, so Clear drops it without a call to the
    // module.
    m_npcs.npcs[3].valid = false;
    m_missiles.missiles[7] = TFakeMissile();
    m_cell->AddMissile(7);
    m_cell->AddObj(9);
    m_cell->RestartNpcIter();
    m_cell->Clear();
    // The order is part of the check: NPCs go before missiles. The client player is taken out by
    // RemoveScriptNpc and not destroyed, and object 9 leaves no entry.
    EXPECT_EQ(m_journal, (Journal{"Destroy 1", "RemoveScriptNpc 2", "DestroyMissle 7"}));
    EXPECT_TRUE(m_cell->GetNpcs().empty());
    EXPECT_TRUE(m_cell->GetObjs().empty());
    EXPECT_TRUE(m_cell->GetMissiles().empty());
    // The cursor stood on the first NPC before Clear, so it must be reset along with the list. The
    // cell's own index survives.
    EXPECT_EQ(m_cell->NextNpcByGroup(""), -1);
    EXPECT_EQ(m_cell->GetIndex(), 4);
}

} // namespace
