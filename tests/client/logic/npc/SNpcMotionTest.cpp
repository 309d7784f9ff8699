#include "client/logic/npc/SNpcMotion.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/npc/SNpc.h"
#include "tests/client/logic/actor/TNpcPlaceFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;
constexpr int32_t I32_MAX = std::numeric_limits<int32_t>::max();

// The motion of an NPC of map 1 (type 1) at (1000, 1000, 0) over open ground, restarted: ground
// mode, velocities on, every slot clear.
class SNpcMotionTest : public TNpcPlaceFixture
{
protected:
    void SetUp() override
    {
        // Before the NPC pool: every NPC's representation asks for its units at construction.
        m_units.emplace(&Journal());
        TNpcPlaceFixture::SetUp();
    }
    void TearDown() override
    {
        TNpcPlaceFixture::TearDown();
        m_units.reset();
    }

    // The journal line of the model's motion handed to the NPC's active model unit.
    std::string ModelMotion(const std::string& motion) const
    {
        return "Unit.ChgEnv(" + std::to_string(m_npc->GetRepresent().GetActiveUnit()) + ", " +
               motion + ")";
    }

    SNpcMotion& Begin(SLogicVectorBase pos = {1000, 1000, 0}, SLMap* map = nullptr)
    {
        Start(3);
        m_npc = Enter(1, pos, map);
        SNpcMotion& motion = m_npc->GetAction().GetMotion();
        motion.Restart();
        Nav().calls.clear();
        Journal().Clear();
        return motion;
    }

    void SetKind(int32_t kind)
    {
        const_cast<SNpcAction::SNpcActionCmd&>(m_npc->GetAction().GetCurCmd()).kind = kind;
    }

    int32_t CountCalls(const std::string& name) const
    {
        int32_t n = 0;
        for (const auto& call : Maps().Navigation().calls)
            n += call.name == name ? 1 : 0;
        return n;
    }

    // The x the NPC reaches after each of `frames` steps of 50 ms.
    std::vector<int32_t> StepX(SNpcMotion& motion, int32_t frames)
    {
        std::vector<int32_t> xs;
        for (int32_t i = 0; i < frames; ++i)
        {
            motion.Step(50);
            xs.push_back(m_npc->GetPosition().x);
        }
        return xs;
    }

    TBenchMaps& Maps() const { return const_cast<SNpcMotionTest*>(this)->TActorBench::Maps(); }

    std::optional<TNpcRepresentUnits> m_units;
    SNpc* m_npc = nullptr;
};

TEST_F(SNpcMotionTest, HalfAUnitAFrameMovesEveryOtherFrame)
{
    SNpcMotion& motion = Begin();
    motion.SetSlot0({512, 0, 0}, {0, 0, 0}, 1);
    motion.Step(50);
    EXPECT_EQ(m_npc->GetPosition().x, 1000);
    EXPECT_EQ(motion.GetCarry().x, 512);
    // No displacement, no move test.
    EXPECT_EQ(CountCalls("CheckMove"), 0);
    EXPECT_EQ(StepX(motion, 3), (std::vector<int32_t>{1001, 1001, 1002}));
    EXPECT_EQ(motion.GetCarry().x, 0);
    EXPECT_EQ(CountCalls("CheckMove"), 2);
    // Part of a frame waits for the rest.
    motion.Step(30);
    EXPECT_EQ(motion.GetTickRemainder(), 30u);
    EXPECT_EQ(m_npc->GetPosition().x, 1002);
    motion.Step(20);
    EXPECT_EQ(motion.GetTickRemainder(), 0u);
    EXPECT_EQ(motion.GetCarry().x, 512);
}

TEST_F(SNpcMotionTest, ALimitedSlotStopsAfterItsDistance)
{
    SNpcMotion& motion = Begin();
    motion.SetSlot(0, {4, 0, 0}, {0, 0, 0}, 1, 10, 0);
    EXPECT_EQ(StepX(motion, 4), (std::vector<int32_t>{1004, 1008, 1010, 1010}));
    SLogicVectorBase v;
    SLogicVectorBase a;
    motion.GetSlot0(&v, &a, 1);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(motion.GetSlotRecord(0)->remaining, 0);
    EXPECT_EQ(motion.IsSlotIdle(0), 1);
}

TEST_F(SNpcMotionTest, AccelerationAddsTheMeanVelocity)
{
    SNpcMotion& motion = Begin();
    // v 1024, a 512: mean 1280, then 1792.
    motion.SetSlot0({1024, 0, 0}, {512, 0, 0}, 1);
    EXPECT_EQ(motion.Integrate(50).x, 1);
    EXPECT_EQ(motion.GetCarry().x, 256);
    EXPECT_EQ(motion.Integrate(50).x, 2);
    EXPECT_EQ(motion.GetCarry().x, 0);
    SLogicVectorBase v;
    motion.GetSlot0(&v, nullptr, 1);
    EXPECT_EQ(v.x, 2048);
}

TEST_F(SNpcMotionTest, NothingToIntegrateRunsNoMoveTest)
{
    SNpcMotion& motion = Begin();
    EXPECT_EQ(motion.Integrate(50).x, 0);
    for (int32_t i = 0; i < 5; ++i)
        motion.Step(50);
    EXPECT_TRUE(Maps().Navigation().calls.empty());
    EXPECT_EQ(motion.IsDone(), 1);
    // Velocities off: nothing is integrated either.
    motion.SetSlot0({4096, 0, 0}, {0, 0, 0}, 1);
    motion.SetVelocityEnabled(0);
    motion.Step(50);
    EXPECT_TRUE(Maps().Navigation().calls.empty());
    EXPECT_EQ(m_npc->GetPosition().x, 1000);
}

TEST_F(SNpcMotionTest, AStandingNpcMovesOnlyByPushesOutsideQuietMaps)
{
    SNpcMotion& motion = Begin();
    SetKind(1);
    // Standing with only its own slot: frozen, and the remainder stays.
    motion.SetSlot0({4096, 0, 0}, {0, 0, 0}, 1);
    motion.Step(30);
    EXPECT_EQ(motion.GetTickRemainder(), 0u);
    EXPECT_EQ(motion.IsFrozen(), 1);
    // A push moves it (both slots add up).
    motion.SetSlot(2, {1024, 0, 0}, {0, 0, 0}, 0, 0, 1);
    EXPECT_EQ(motion.ArePushesIdle(), 0);
    motion.Step(50);
    EXPECT_EQ(m_npc->GetPosition().x, 1005);

    // In a map of type 0 even a push leaves it standing.
    SNpc* still = Enter(1, {1000, 1000, 0}, m_more[2]);
    ASSERT_EQ(m_more[2]->GetType(), 0);
    SNpcMotion& other = still->GetAction().GetMotion();
    other.Restart();
    const_cast<SNpcAction::SNpcActionCmd&>(still->GetAction().GetCurCmd()).kind = 1;
    other.SetSlot(3, {4096, 0, 0}, {0, 0, 0}, 0, 0, 1);
    other.Step(50);
    EXPECT_EQ(still->GetPosition().x, 1000);
}

TEST_F(SNpcMotionTest, LandingStopsEverySlot)
{
    SNpcMotion& motion = Begin({1000, 1000, 500});
    motion.SetMode(SNpcMotion::MODE_3D);
    motion.SetSlot(0, {102400, 0, -2048}, {0, 0, -512}, 0, 0, 1);
    motion.SetSlot(1, {0, 0, -1024}, {0, 0, 50}, 0, 0, 1);
    // The line stops at its start height: a vertical contact.
    Nav().freeMoves = false;
    Nav().hit.point = {1100, 1000, 500};
    motion.Step(50);
    EXPECT_EQ(m_npc->GetPosition().x, 1100);
    EXPECT_EQ(m_npc->GetPosition().z, 500);
    for (int32_t s = 0; s < 2; ++s)
    {
        const SNpcMotionSlot* slot = motion.GetSlotRecord(s);
        EXPECT_EQ(slot->velocity.x, 0) << s;
        EXPECT_EQ(slot->velocity.z, 0) << s;
    }
    EXPECT_EQ(motion.GetSlotRecord(0)->acceleration.z, 0);
    EXPECT_EQ(motion.GetSlotRecord(1)->acceleration.z, 50);
    // A rising contact stops only the rising z velocities.
    motion.SetSlot(0, {0, 0, 2048}, {0, 0, 0}, 0, 0, 1);
    motion.SetSlot(1, {0, 0, -1024}, {0, 0, 0}, 0, 0, 1);
    motion.OnVerticalContact({0, 0, 1});
    EXPECT_EQ(motion.GetSlotRecord(0)->velocity.z, 0);
    EXPECT_EQ(motion.GetSlotRecord(1)->velocity.z, -1024);
}

TEST_F(SNpcMotionTest, GroundMovesHeadForASetTarget)
{
    SNpcMotion& motion = Begin();
    motion.SetSlot0({10240, 0, 0}, {0, 0, 0}, 1);
    // A target with a negative coordinate counts as none: a plain move by the displacement.
    motion.SetTarget({-1, 5000, 0});
    motion.Step(50);
    ASSERT_EQ(CountCalls("CheckMove"), 1);
    EXPECT_EQ(Maps().Navigation().calls.back().end.x, 1010);
    EXPECT_EQ(Maps().Navigation().calls.back().end.y, 1000);
    motion.SetTarget({5000, 1000, 0});
    motion.Step(50);
    ASSERT_EQ(CountCalls("CheckMove"), 2);
    EXPECT_EQ(Maps().Navigation().calls.back().end.x, 5000);
    // The plane length of the displacement.
    EXPECT_EQ(Maps().Navigation().calls.back().ints[0], 10);
    // The other NPC's flags: not the own player's, and it may push.
    EXPECT_EQ(Maps().Navigation().calls.back().ints[3], 1);
    EXPECT_EQ(Maps().Navigation().calls.back().ints[4], 1);
}

TEST_F(SNpcMotionTest, ModelDrivenHandsThePerSecondMotionToTheModel)
{
    SNpcMotion& motion = Begin();
    motion.SetSlot0({2048, 0, 0}, {1024, 0, 0}, 1);
    motion.SetModelDriven(1);
    EXPECT_EQ(Journal().Take(), Lines{ModelMotion("(40, 0, 0), (400, 0, 0)")});
    m_npc->GetAction().SetFrameDivisor(2);
    motion.SetModelDriven(1);
    EXPECT_EQ(Journal().Take(), Lines{ModelMotion("(20, 0, 0), (100, 0, 0)")});
    // While model-driven nothing is integrated: the NPC follows its model.
    EXPECT_EQ(motion.Integrate(50).x, 0);
    // The representation layer has moved the model.
    m_units->positions[m_npc->GetRepresent().GetActiveUnit()] = {1500, 1200, 0};
    motion.Step(50);
    EXPECT_EQ(m_npc->GetPosition().x, 1500);
    EXPECT_EQ(m_npc->GetPosition().y, 1200);
    Journal().Clear();
    motion.SetModelDriven(0);
    EXPECT_EQ(Journal().Take(), Lines{ModelMotion("(0, 0, 0), (0, 0, 0)")});
}

TEST_F(SNpcMotionTest, HugeValuesSaturateInsteadOfOverflowing)
{
    SNpcMotion& motion = Begin();
    // Whole units times 1024 past the range.
    motion.SetSlot(0, {3000000, -3000000, 5}, {I32_MAX, 0, 0}, 0, 0, 0);
    SLogicVectorBase v;
    SLogicVectorBase a;
    motion.GetSlot0(&v, &a, 1);
    EXPECT_EQ(v.x, I32_MAX);
    EXPECT_EQ(v.y, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(v.z, 5120);
    EXPECT_EQ(a.x, I32_MAX);
    // Four slots at the limit: the model gets the largest speed.
    for (int32_t s = 1; s < SNpcMotion::SLOT_COUNT; ++s)
        motion.SetSlot(s, {I32_MAX, 0, 0}, {I32_MAX, 0, 0}, 0, 0, 1);
    motion.SetModelDriven(1);
    EXPECT_EQ(Journal().Take(), Lines{ModelMotion("(2097151, -2097152, 100), (2097151, 0, 0)")});
    motion.SetModelDriven(0);

    // Sums of full slots: exact in 64 bits, the fraction carried.
    motion.Restart();
    motion.SetSlot(0, {I32_MAX, 0, 0}, {0, 0, 0}, 0, 0, 1);
    motion.SetSlot(1, {I32_MAX, 0, 0}, {0, 0, 0}, 0, 0, 1);
    EXPECT_EQ(motion.Integrate(50).x, 4194303);
    EXPECT_EQ(motion.GetCarry().x, 1022);
    // A limited slot at the limit is clipped to its distance.
    motion.Restart();
    motion.SetSlot(0, {I32_MAX, I32_MAX, I32_MAX}, {I32_MAX, I32_MAX, I32_MAX}, 1, 5, 1);
    const SLogicVectorBase d = motion.Integrate(50);
    EXPECT_NEAR(d.x, 2, 1);
    EXPECT_EQ(motion.GetSlotRecord(0)->remaining, 0);
    EXPECT_EQ(motion.GetSlotRecord(0)->velocity.x, I32_MAX);
}

TEST_F(SNpcMotionTest, PredictChangesNothing)
{
    SNpcMotion& motion = Begin();
    motion.SetSlot0({2048, 0, 0}, {0, 0, 0}, 1);
    SLogicVectorBase out;
    motion.Predict(100, &out);
    EXPECT_EQ(out.x, 1004);
    EXPECT_EQ(motion.GetSlotRecord(0)->velocity.x, 2048);
    EXPECT_EQ(motion.GetCarry().x, 0);
    EXPECT_EQ(m_npc->GetPosition().x, 1000);
    motion.SetMode(SNpcMotion::MODE_NONE);
    out = {};
    motion.Predict(100, &out);
    EXPECT_EQ(out.x, 1000);
    // In no map nothing is written.
    SNpc* loose = Npc(Set().Create(1, 1, 0, 0, 0, 0, 1));
    out = {7, 7, 7};
    loose->GetAction().GetMotion().Predict(100, &out);
    EXPECT_EQ(out.x, 7);
}

TEST_F(SNpcMotionTest, SlotSettersKeepWhatTheyDoNotSet)
{
    SNpcMotion& motion = Begin();
    EXPECT_EQ(motion.GetMode(), SNpcMotion::MODE_GROUND);
    EXPECT_EQ(motion.IsVelocityEnabled(), 1u);
    motion.SetSlot0Limited({1, 0, 0}, {0, 0, 0}, 7, 0);
    motion.SetSlotVA(0, {2, 0, 0}, {0, 0, 0}, 0);
    EXPECT_EQ(motion.GetSlotRecord(0)->flags, SNpcMotionSlot::FLAG_LIMITED);
    EXPECT_EQ(motion.GetSlotRecord(0)->remaining, 7);
    EXPECT_EQ(motion.GetSlotRecord(0)->velocity.x, 2048);
    motion.SetSlot0Limited({1, 0, 0}, {0, 0, 0}, -1, 0);
    EXPECT_EQ(motion.GetSlotRecord(0)->flags, 0);
    // Slot numbers outside 0 to 3 are ignored and read as zero and idle.
    motion.SetSlot(4, {9, 9, 9}, {9, 9, 9}, 0, 0, 1);
    SLogicVectorBase v{5, 5, 5};
    motion.GetSlot(4, &v, nullptr, 0);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(motion.IsSlotIdle(-1), 1);
    // Whole units read back floored.
    motion.SetSlot(1, {-1, 0, 0}, {0, 0, 0}, 0, 0, 0);
    motion.SetSlotVA(1, {0, 0, 0}, {0, 0, 0}, 1);
    motion.SetSlot(1, {-1500, 0, 0}, {0, 0, 0}, 0, 0, 1);
    motion.GetSlot(1, &v, nullptr, 0);
    EXPECT_EQ(v.x, -2);
    // Unbound, the motion answers for no NPC.
    motion.Unbind();
    EXPECT_EQ(motion.IsSlotIdle(1), 1);
    motion.Step(50);
    EXPECT_EQ(m_npc->GetPosition().x, 1000);
}

} // namespace
