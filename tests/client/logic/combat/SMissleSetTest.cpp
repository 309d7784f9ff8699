/*
 * Drives the missile module with network messages and checks the missile records it files and the
 * calls it makes on its effect units. Messages are built field by field and delivered through the
 * bench, and the unit calls land in a journal that the tests drain and compare line by line.
 * StartMissles has to run before the first message: it puts the real module in place of the
 * bench's services and restarts the unit numbers. A launch by message 78 takes two units, so the
 * n-th such launch owns units 2n-1 and 2n, which is where the numbers in the expectations come
 * from.
 */
#include "client/logic/combat/SMissleSet.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SMissle.h"
#include "client/logic/combat/SMisslePool.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/logic/combat/TStatusBench.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"

namespace
{
using Lines = std::vector<std::string>;

// The effect units of the representation layer: units are numbered from 1 in the order they
// are made; every call a missile makes goes to the journal ("Unit.Vanish(1)").
class TFakeMissleUnits : public TNoRepresentUnitServices
{
public:
    // The initialiser list reads the installed services before the body overwrites them with this
    // object, so the destructor has something to put back. The journal is borrowed and must
    // outlive this object.
    explicit TFakeMissleUnits(TBenchJournal* journal)
        : m_journal(journal), m_replaced(SLogicEnv::Get().representUnitServices)
    {
        SLogicEnv::Get().representUnitServices = this;
    }
    // Puts back the services it replaced: the objects that outlive it still reach units.
    ~TFakeMissleUnits() override
    {
        // Restores only while this object is still the installed one. If other services were
        // installed since, writing here would undo that.
        if (SLogicEnv::Get().representUnitServices == this)
            SLogicEnv::Get().representUnitServices = m_replaced;
    }

    int32_t NewEffectUnit() override { return ++m_next; }
    // Numbers handed out earlier are not withdrawn, so after this call an old and a new unit can
    // carry the same number.
    void RestartNumbers() { m_next = 0; }
    void DeleteUnit(int32_t unit) override { m_journal->Call("Unit.Delete", unit); }
    int32_t SetPosition(int32_t unit, int32_t x, int32_t y, int32_t z) override
    {
        m_journal->Call("Unit.SetPosition", unit, x, y, z);
        return 1;
    }
    void ShowHide(int32_t unit, int32_t visible, int32_t mode, int32_t time) override
    {
        m_journal->Call("Unit.ShowHide", unit, visible, mode, time);
    }
    void Destory(int32_t unit) override { m_journal->Call("Unit.Destory", unit); }
    void SetRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll) override
    {
        m_journal->Call("Unit.SetRotation", unit, yaw, pitch, roll);
    }
    // The text and the last number are left out of the journal line, so the tests see the unit and
    // its position alone.
    void ForcePosition(int32_t unit, int32_t x, int32_t y, int32_t z, const char*, int32_t) override
    {
        m_journal->Call("Unit.ForcePosition", unit, x, y, z);
    }
    void Vanish(int32_t unit) override { m_journal->Call("Unit.Vanish", unit); }

private:
    TBenchJournal* m_journal;
    IRepresentUnitServices* m_replaced;
    int32_t m_next = 0;
};

class SMissleSetTest : public TStatusBench
{
protected:
    // Tests build x from the cell size, so 2 * CELL + 10 means column 2 without the number being
    // spelled out.
    static constexpr int32_t CELL = SLMap::CELL_SIZE;

    void SetUp() override
    {
        TStatusBench::SetUp();
        ASSERT_EQ(SMissleSet::InitPool(), 1);
    }

    void TearDown() override
    {
        // The bench goes down while the pool still exists, so a missile destroyed during that
        // teardown can still give its slot back.
        TStatusBench::TearDown();
        SMissleSet::UnInitPool();
    }

    SMissleSet& Missles() { return Net().Modules().GetMissleSet(); }

    // A map four cells wide, the own player in it at `pos`, the missile module started in
    // place of the bench's fake of its services.
    void StartMissles(bool withPlayer = true)
    {
        TMapRow map;
        // Four columns let x choose the cell: with y at 1000, x 1000 gives cell 0 and x 2 * CELL +
        // 10 gives cell 2.
        map.width = 4 * CELL;
        StartStatuses({{}}, map);
        // The fake is dropped before the real module is initialised and installed. From then on
        // SGetMissleServices answers with the module itself.
        Fakes().missiles.reset();
        ASSERT_EQ(Missles().Init(), 1);
        SClientServices::InstallModuleServices(&Missles());
        if (withPlayer)
            m_hero = EnterClientPlayer({1000, 1000, 0});
        // Launch reads the wolf's serial to name the launcher, so the wolf has to be on the map
        // before a message is built.
        m_wolf = Enter(WOLF, {3000, 3000, 0});
        Journal().Clear();
        // The map's combat manager made its own effect units while the map loaded; the
        // missiles' units are numbered from 1 after it.
        m_units.RestartNumbers();
    }

    // Message 78 with the serial, skill 1, start (x, 1000, 0), direction (0, 1000, 0), stored
    // values B 5, C -6, A 7, launched by the wolf at `target`.
    std::string Launch(uint32_t serial, uint32_t target = 0, int32_t x = 1000, int32_t skill = 1)
    {
        // The fields go out in wire order, not in parameter order: the target follows the
        // launcher's serial, and the value filed as A (7) comes last, behind B (5) and C (-6).
        return TBenchPacket(78)
            .U32(serial)
            .U16(4)
            .U16(static_cast<uint32_t>(skill))
            .I32(x)
            .I32(1000)
            .I32(0)
            .I32(0)
            .I32(1000)
            .I32(0)
            .I16(5)
            .I16(-6)
            .U32(Npc(m_wolf)->GetSerial())
            .U32(target)
            .U16(7)
            .Bytes();
    }

    // One byte for the message number, four for the serial, one for the event and four more make
    // 10 bytes. In these tests events 1 and 2 end a missile and make its units vanish, while event
    // 0 ends it and leaves the units alone.
    std::string Event(uint32_t serial, uint32_t event)
    {
        return TBenchPacket(81).U32(serial).U8(event).U32(0).Bytes();
    }

    // The unit calls since the last take of the journal.
    std::vector<std::string> UnitCalls()
    {
        std::vector<std::string> calls;
        // Take empties the journal, so lines of other kinds are lost here and the next call starts
        // from what happens after this one.
        for (const std::string& line : Journal().Take())
        {
            if (line.compare(0, 5, "Unit.") == 0)
                calls.push_back(line);
        }
        return calls;
    }

    int32_t m_hero = -1;
    int32_t m_wolf = -1;
    // Declared last and so destroyed first, while the bench's journal it points to still exists.
    // It is installed from construction on, before SetUp runs, which is why units made during the
    // map's load also use up numbers.
    TFakeMissleUnits m_units{&Journal()};
};

TEST_F(SMissleSetTest, InitRegistersTheEmptyTriggerAndDumpsItsMemory)
{
    StartMissles();
    EXPECT_EQ(Clock().Scheduler().GetTriggerCount(STTL_20FPS), 1u);
    EXPECT_EQ(&SGetMissleServices(), static_cast<IMissleServices*>(&Missles()));
    EXPECT_EQ(Missles().GetTemplateCol39(), 0);
    SStrOutput text;
    const uint32_t bytes = Missles().DumpMemory(&text);
    // The expected text is built from the returned byte count, so the test holds when the size of
    // the module changes.
    EXPECT_EQ(text.GetString(), "SMissleSet:" + std::to_string(bytes) + "\n");
}

TEST_F(SMissleSetTest, ALaunchWithADirectionFilesShowsAndTurnsTheMissile)
{
    StartMissles();
    ASSERT_EQ(Net().Deliver(Launch(31)), 1);
    const int32_t slot = Missles().FindSlotBySerial(31);
    const SMissle* missle = Missles().FindBySerial(31);
    ASSERT_NE(missle, nullptr);
    EXPECT_EQ(missle->poolSlot, slot);
    EXPECT_EQ(missle->kind, 4);
    EXPECT_EQ(missle->mapIndex, m_map->GetIndex());
    EXPECT_EQ(missle->cellIndex, 0);
    EXPECT_EQ(missle->position.x, 1000);
    EXPECT_EQ(missle->launcherIndex, m_wolf);
    // Launch sends target serial 0 here, which finds no NPC: the index becomes -1 while the serial
    // is kept as sent.
    EXPECT_EQ(missle->targetIndex, -1);
    EXPECT_EQ(missle->targetSerial, 0u);
    EXPECT_EQ(missle->skillId, 1);
    EXPECT_EQ(missle->targetType, 3);
    EXPECT_EQ(missle->valueA, 7);
    EXPECT_EQ(missle->valueB, 5);
    EXPECT_EQ(missle->valueC, -6);
    EXPECT_EQ(missle->valueD, 1);
    EXPECT_EQ(missle->valueF, -1);
    EXPECT_EQ(missle->state, SMissle::STATE_FLYING);
    EXPECT_EQ(missle->shown, 1u);
    const SLogicMath* math = SGetMathUtil();
    ASSERT_NE(math, nullptr);
    // The direction is (0, 1000, 0). The expected yaw is computed with the game's own math rather
    // than written as a number, so it follows the tables.
    const int32_t yaw = math->RotByZAxis(0, 1000);
    EXPECT_EQ(missle->yaw, yaw);
    // The list is compared as a whole, so it also shows what is absent: the missile's second unit
    // gets no call during the launch.
    EXPECT_EQ(UnitCalls(), (Lines{"Unit.SetRotation(1, " + std::to_string(yaw) + ", " +
                                      std::to_string(-math->AngleAtan(0)) + ", 0)",
                                  "Unit.ShowHide(1, 0, 0, 1250)"}));
    // A target that exists is found; a skill without a row gives target type 10.
    Net().Deliver(Launch(32, Npc(m_hero)->GetSerial(), 1000, 9));
    EXPECT_EQ(Missles().FindBySerial(32)->targetIndex, m_hero);
    EXPECT_EQ(Missles().FindBySerial(32)->targetType, SMissleSet::NO_SKILL_TARGET_TYPE);
}

TEST_F(SMissleSetTest, ALaunchWithAnglesBuildsTheDirectionAndAppliesItsTrajectory)
{
    StartMissles();
    // Message 79 carries angles where message 78 carries a direction, and trajectory values behind
    // them. 70000 % 65536 is 4464, the part that fits in 16 bits.
    const std::string message = TBenchPacket(79)
                                    .U32(40)
                                    .U16(2)
                                    .U16(9)
                                    .U32(Npc(m_wolf)->GetSerial())
                                    .U32(0)
                                    .I32(-3)
                                    .Raw(std::string(3, '\0'))
                                    .U16(16384)
                                    .U16(70000 % 65536)
                                    .U16(12)
                                    .I32(1500)
                                    .I32(1600)
                                    .I32(20)
                                    .I16(-1)
                                    .I16(2)
                                    .I16(3)
                                    .U8(255)
                                    .U16(600)
                                    .U8(4)
                                    .Bytes();
    // One byte for the message number and 51 bytes of fields (4+2+2+4+4+4+3+6+12+6+1+2+1) give 52.
    // A wrong field width shows here, before the module reads the message.
    ASSERT_EQ(message.size(), 52u);
    ASSERT_EQ(Net().Deliver(message), 1);
    const SMissle* missle = Missles().FindBySerial(40);
    ASSERT_NE(missle, nullptr);
    const SLogicMath* math = SGetMathUtil();
    const int32_t steps = math->GetAngleSteps();
    // Angles are taken modulo the number of steps, which keeps a large 16-bit angle inside the
    // tables. The first angle gives x and y through sine and cosine, the second gives z through
    // the tangent table.
    EXPECT_EQ(missle->direction.x, math->GetSinTable()[16384 % steps]);
    EXPECT_EQ(missle->direction.y, math->GetCosTable()[16384 % steps]);
    EXPECT_EQ(missle->direction.z, math->GetTanTable()[(70000 % 65536) % steps]);
    EXPECT_EQ(missle->valueA, -3);
    EXPECT_EQ(missle->launchYaw, 16384);
    EXPECT_EQ(missle->launchThird, 12);
    // The byte 255 is read as a signed value and becomes -1.
    EXPECT_EQ(missle->valueF, -1);
    EXPECT_EQ(missle->valueG, -1);
    EXPECT_EQ(missle->valueI, 3);
    EXPECT_EQ(missle->valueE, 600);
    EXPECT_EQ(missle->valueD, 4);
    // No template row: message 79 leaves the target type as it was made.
    EXPECT_EQ(missle->targetType, 0);
    const Lines calls = UnitCalls();
    // The trajectory adds a third call to the two that a launch by direction makes: ForcePosition
    // with the coordinates from the message.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], "Unit.ShowHide(1, 0, 0, 1250)");
    EXPECT_EQ(calls[2], "Unit.ForcePosition(1, 1500, 1600, 20)");
}

TEST_F(SMissleSetTest, AnEleventhLaunchWaitsForASlotUnlessAMissileHasEnded)
{
    StartMissles();
    for (uint32_t serial = 1; serial <= 10; ++serial)
        Net().Deliver(Launch(serial));
    EXPECT_EQ(Missles().GetCount(), 10);
    // With ten missiles still flying this launch is refused. The test delivers it again after two
    // of them have ended.
    Net().Deliver(Launch(11));
    EXPECT_EQ(Missles().FindBySerial(11), nullptr);
    // Missile 4 ends; then missile 2: the older launch gives its slot first.
    Net().Deliver(Event(4, 2));
    // Event 0 ends missile 2 without touching its units 3 and 4, so the launch that takes its slot
    // still has to make them vanish before it deletes them.
    Net().Deliver(Event(2, 0));
    const int32_t slot = Missles().FindSlotBySerial(2);
    Journal().Clear();
    Net().Deliver(Launch(11));
    EXPECT_EQ(Missles().FindBySerial(2), nullptr);
    EXPECT_NE(Missles().FindBySerial(4), nullptr);
    EXPECT_EQ(Missles().FindSlotBySerial(11), slot);
    EXPECT_EQ(Missles().GetCount(), 10);
    const Lines calls = UnitCalls();
    // The new missile's own calls follow these four, hence the lower bound. The order matters: the
    // old missile is cleaned up before the new one is shown.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "Unit.Destory(4)");
    EXPECT_EQ(calls[1], "Unit.Vanish(3)");
    EXPECT_EQ(calls[2], "Unit.Delete(4)");
    EXPECT_EQ(calls[3], "Unit.Delete(3)");
}

TEST_F(SMissleSetTest, AReusedSerialReplacesTheMissile)
{
    StartMissles();
    Net().Deliver(Launch(5));
    Journal().Clear();
    Net().Deliver(Launch(5, 0, 2 * CELL + 10));
    // The old missile's units 2 and 1 are released completely before the new one is turned and
    // shown. Deleted numbers are not used again, so the new missile starts at unit 3.
    EXPECT_EQ(UnitCalls(),
              (Lines{"Unit.Destory(2)", "Unit.Vanish(1)", "Unit.Delete(2)", "Unit.Delete(1)",
                     "Unit.SetRotation(3, " + std::to_string(SGetMathUtil()->RotByZAxis(0, 1000)) +
                         ", " + std::to_string(-SGetMathUtil()->AngleAtan(0)) + ", 0)",
                     "Unit.ShowHide(3, 0, 0, 1250)"}));
    EXPECT_EQ(Missles().GetCount(), 1);
    EXPECT_EQ(Missles().FindBySerial(5)->cellIndex, 2);
    EXPECT_EQ(SMisslePool::Get().GetUsedCount(), 1);
}

TEST_F(SMissleSetTest, EventsEndTheMissileOnceAndLeaveItInItsCell)
{
    StartMissles();
    Net().Deliver(Launch(6));
    Net().Deliver(Launch(7));
    Journal().Clear();
    Net().Deliver(Event(6, 2));
    EXPECT_EQ(UnitCalls(), (Lines{"Unit.Destory(2)", "Unit.Vanish(1)"}));
    Net().Deliver(Event(6, 0));
    Net().Deliver(Event(6, 9));
    // The missile has ended and its units have vanished, so neither a second ending nor event 9
    // reaches a unit again.
    EXPECT_TRUE(UnitCalls().empty());
    EXPECT_EQ(Missles().FindBySerial(6)->state, SMissle::STATE_ENDED);
    // An end without effects, then a hit: both units vanish.
    Net().Deliver(Event(7, 0));
    EXPECT_EQ(Missles().FindBySerial(7)->state, SMissle::STATE_ENDED);
    EXPECT_TRUE(UnitCalls().empty());
    // The end state and the vanishing of the units are kept apart. Event 0 set the state alone, so
    // a later event 1 still has units 4 and 3 to act on.
    Net().Deliver(Event(7, 1));
    EXPECT_EQ(UnitCalls(), (Lines{"Unit.Destory(4)", "Unit.Vanish(3)"}));
    EXPECT_EQ(Missles().FindBySerial(7)->cellIndex, 0);
    // Too short to hold the event: one log line, nothing done.
    Net().Deliver(TBenchPacket(81).U32(7).U8(2).Bytes());
    // The number, the serial and the event byte make 6 bytes, four fewer than Event builds. The
    // event byte is there, yet it is not acted on.
    EXPECT_NE(m_log.GetString().find("SMissleSet: message 81 of 6 bytes is too short"),
              std::string::npos);
    EXPECT_TRUE(UnitCalls().empty());
}

TEST_F(SMissleSetTest, ATrajectoryKeepsTheCellAndACellUpdateMovesIt)
{
    StartMissles();
    Net().Deliver(Launch(8));
    const int32_t slot = Missles().FindSlotBySerial(8);
    Journal().Clear();
    Net().Deliver(TBenchPacket(80)
                      .U32(8)
                      .I32(2 * CELL + 5)
                      .I32(100)
                      .I32(50)
                      .I16(1)
                      .I16(2)
                      .I16(3)
                      .U8(7)
                      .U16(8)
                      .U8(9)
                      .Bytes());
    EXPECT_EQ(UnitCalls(),
              (Lines{"Unit.ForcePosition(1, " + std::to_string(2 * CELL + 5) + ", 100, 50)"}));
    // The position now lies in column 2, but the missile stays filed under cell 0 until message 82
    // arrives. Between the two messages the cell must not be derived from the position.
    EXPECT_EQ(Missles().GetCellIndex(slot), 0);
    EXPECT_EQ(Missles().FindBySerial(8)->valueF, 7);
    // The twelve bytes behind the serial are zero, so the cell that results matches the position
    // stored by message 80: (2 * CELL + 5) / CELL is 2.
    Net().Deliver(TBenchPacket(82).U32(8).Raw(std::string(12, '\0')).I16(-4).I16(5).U8(6).Bytes());
    EXPECT_EQ(Missles().GetCellIndex(slot), 2);
    EXPECT_EQ(Missles().FindBySerial(8)->valueB, -4);
    EXPECT_EQ(Missles().FindBySerial(8)->valueC, 5);
    EXPECT_EQ(Missles().FindBySerial(8)->valueD, 6);
    // Message 77 moves the second unit only.
    Net().Deliver(TBenchPacket(77).U32(8).I32(1).I32(2).I32(3).Bytes());
    // This take also covers message 82, so it shows that a cell update makes no unit call.
    EXPECT_EQ(UnitCalls(), (Lines{"Unit.SetPosition(2, 1, 2, 3)"}));
    // Unknown serials are ignored.
    Net().Deliver(TBenchPacket(77).U32(99).I32(1).I32(2).I32(3).Bytes());
    EXPECT_TRUE(UnitCalls().empty());
}

TEST_F(SMissleSetTest, DestroyingUnfilesTheMissileAndFreesItsSlot)
{
    StartMissles();
    Net().Deliver(Launch(9));
    const int32_t slot = Missles().FindSlotBySerial(9);
    EXPECT_EQ(Missles().IsValid(slot), 1);
    Missles().DestroyMissle(slot);
    // The slot, the serial lookup and the pool's count all have to let go of the missile.
    EXPECT_EQ(Missles().IsValid(slot), 0);
    EXPECT_EQ(Missles().FindBySerial(9), nullptr);
    EXPECT_EQ(SMisslePool::Get().GetUsedCount(), 0);
    // A free slot, or one outside the pool, is left alone.
    Missles().DestroyMissle(slot);
    Missles().DestroyMissle(-1);
    Missles().DestroyMissle(1000);
    // The map's unload destroys what it files.
    Net().Deliver(Launch(10));
    m_map->Unload();
    EXPECT_EQ(Missles().GetCount(), 0);
}

TEST_F(SMissleSetTest, LaunchesNeedTheOwnPlayersNpc)
{
    StartMissles(false);
    Net().Deliver(Launch(12));
    // The launcher is on the map as in the other tests. What differs is that no own player has
    // entered, and nothing is filed.
    EXPECT_EQ(Missles().GetCount(), 0);
}
} // namespace
