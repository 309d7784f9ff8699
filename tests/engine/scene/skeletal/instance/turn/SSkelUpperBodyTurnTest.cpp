// The upper body's turn on its own: angles brought into one turn, changes queued the short way
// round (from the start angle, or on from the queued ones once turned), the list's limit, the
// linear steps and the settled check.
#include <gtest/gtest.h>

#include "engine/scene/skeletal/instance/turn/SSkelUpperBodyTurn.h"

namespace
{
constexpr float TWO_PI = 6.2831853f;

TEST(SSkelUpperBodyTurnTest, StartFromBringsBothAnglesIntoOneTurn)
{
    SSkelUpperBodyTurn turn;
    turn.StartFrom(-0.5f, 7.0f);
    EXPECT_NEAR(TWO_PI - 0.5f, turn.GetYaw(), 1e-5f);
    EXPECT_NEAR(7.0f - TWO_PI, turn.GetPitch(), 1e-5f);
}

// Not turned: the angle becomes the start and the change runs the short way; turned: the change
// goes on from where the queued ones end. Only the first kind asks for the turn to be switched on.
TEST(SSkelUpperBodyTurnTest, QueuedChangesRunTheShortWay)
{
    struct Case
    {
        const char* what;
        float start;
        float target;
        int32_t turned;
        int32_t switchOn;
        float angle;    ///< the yaw after the call
        int32_t queued; ///< 1 when a change is queued, of `total`
        float total;
    };
    const Case cases[] = {
        {"forward", 0.1f, 0.6f, 0, 1, 0.1f, 1, 0.5f},
        {"back across zero", 0.1f, 6.0f, 0, 1, 0.1f, 1, 6.0f - 0.1f - TWO_PI},
        {"below the settled limit", 0.1f, 0.1005f, 0, 0, 0.1f, 0, 0.0f},
        {"turned: from the angle", 0.0f, 0.6f, 1, 0, 0.3f, 1, 0.3f},
    };
    for (const Case& c : cases)
    {
        SSkelUpperBodyTurn turn;
        turn.SetYaw(0.3f);
        EXPECT_EQ(c.switchOn, turn.QueueYaw(c.start, c.target, 0.5f, c.turned)) << c.what;
        EXPECT_NEAR(c.angle, turn.GetYaw(), 1e-5f) << c.what;
        EXPECT_TRUE(turn.GetPitchChanges().empty()) << c.what;
        if (c.queued == 0)
        {
            EXPECT_TRUE(turn.GetYawChanges().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(1u, turn.GetYawChanges().size()) << c.what;
        const SQuadraticInterpolation<float>& change = turn.GetYawChanges()[0];
        EXPECT_NEAR(c.total, change.total, 1e-5f) << c.what;
        EXPECT_NEAR(c.total / 0.5f, change.speed, 1e-4f) << c.what;
        EXPECT_EQ(0.5, change.duration) << c.what;
        EXPECT_EQ(0, change.eased) << c.what;
    }
}

// A second change queued on a turned body starts where the first one will end: 0.1 - 0.4 is
// -0.3, 5.98319 in one turn, and 0.2 from there is +0.5 the short way.
TEST(SSkelUpperBodyTurnTest, ATurnedChangeGoesOnFromTheQueuedEnd)
{
    SSkelUpperBodyTurn turn;
    ASSERT_EQ(1, turn.QueuePitch(0.1f, 0.1f - 0.4f, 1.0f, 0));
    EXPECT_EQ(0, turn.QueuePitch(0.0f, 0.2f, 1.0f, 1));
    ASSERT_EQ(2u, turn.GetPitchChanges().size());
    EXPECT_NEAR(-0.4f, turn.GetPitchChanges()[0].total, 1e-5f);
    EXPECT_NEAR(0.5f, turn.GetPitchChanges()[1].total, 1e-4f);
}

TEST(SSkelUpperBodyTurnTest, AListHoldsAtMostSixteenChanges)
{
    SSkelUpperBodyTurn turn;
    for (int32_t i = 0; i < 20; ++i)
        turn.QueueYaw(0.0f, 0.1f * static_cast<float>(i + 1), 1.0f, 1);
    ASSERT_EQ(SSkelUpperBodyTurn::MAX_CHANGES, turn.GetYawChanges().size());
    EXPECT_EQ(16u, SSkelUpperBodyTurn::MAX_CHANGES);
    EXPECT_NEAR(0.1f, turn.GetYawChanges()[15].total, 1e-4f);
}

// Each step adds the changes' increments; a finished change leaves on the step after its last.
TEST(SSkelUpperBodyTurnTest, StepsAddTheIncrementsUntilTheChangesEnd)
{
    SSkelUpperBodyTurn turn;
    turn.QueueYaw(0.0f, 0.4f, 0.2f, 0);
    turn.QueuePitch(0.0f, 0.2f, 0.1f, 0);
    const struct
    {
        float yaw;
        float pitch;
        size_t yawChanges;
        size_t pitchChanges;
    } steps[] = {{0.2f, 0.2f, 1, 1}, {0.4f, 0.2f, 1, 0}, {0.4f, 0.2f, 0, 0}};
    for (const auto& expected : steps)
    {
        turn.Step(0.1f);
        EXPECT_NEAR(expected.yaw, turn.GetYaw(), 1e-5f);
        EXPECT_NEAR(expected.pitch, turn.GetPitch(), 1e-5f);
        EXPECT_EQ(expected.yawChanges, turn.GetYawChanges().size());
        EXPECT_EQ(expected.pitchChanges, turn.GetPitchChanges().size());
    }
    EXPECT_EQ(0, turn.HasChanges());
}

// Settled means within 0.001 in one turn on both angles, however many turns apart.
TEST(SSkelUpperBodyTurnTest, IsAtComparesWithinOneTurn)
{
    SSkelUpperBodyTurn turn;
    turn.SetYaw(0.5f);
    turn.SetPitch(-0.25f);
    EXPECT_EQ(1, turn.IsAt(0.5f + TWO_PI, TWO_PI - 0.25f));
    EXPECT_EQ(1, turn.IsAt(0.5009f, -0.25f));
    EXPECT_EQ(0, turn.IsAt(0.502f, -0.25f));
    EXPECT_EQ(0, turn.IsAt(0.5f, 0.25f));
}

TEST(SSkelUpperBodyTurnTest, ClearsAndResets)
{
    SSkelUpperBodyTurn turn;
    turn.QueueYaw(0.0f, 1.0f, 1.0f, 0);
    turn.QueuePitch(0.0f, 1.0f, 1.0f, 0);
    EXPECT_EQ(2 * sizeof(SQuadraticInterpolation<float>), turn.GetHeapBytes());
    turn.ClearYawChanges();
    EXPECT_EQ(1, turn.HasChanges());
    turn.ClearPitchChanges();
    EXPECT_EQ(0, turn.HasChanges());
    turn.QueueYaw(0.0f, 1.0f, 1.0f, 0);
    turn.SetYaw(0.7f);
    turn.SetPitch(0.3f);
    turn.Reset();
    EXPECT_EQ(0, turn.HasChanges());
    EXPECT_EQ(0.0f, turn.GetYaw());
    EXPECT_EQ(0.0f, turn.GetPitch());
    EXPECT_EQ(0u, turn.GetHeapBytes());
}
} // namespace
