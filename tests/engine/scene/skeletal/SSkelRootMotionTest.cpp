// The root motion kept for the movement step on its own: a forward change, a
// wrapped one, a held root, and the change taken once.
#include <gtest/gtest.h>

#include "engine/scene/skeletal/SSkelRootMotion.h"

namespace
{
void ExpectVector(const SVector3& expected, const SVector3& actual, const char* what)
{
    EXPECT_EQ(expected.x, actual.x) << what;
    EXPECT_EQ(expected.y, actual.y) << what;
    EXPECT_EQ(expected.z, actual.z) << what;
}

TEST(SSkelRootMotionTest, StartsStill)
{
    SSkelRootMotion motion;
    ExpectVector(SVector3::ZERO, motion.GetOffset(), "offset");
    ExpectVector(SVector3::ZERO, motion.GetDelta(), "delta");
}

// Forward: the offset's change; wrapped: the rest of the old round plus the new
// round's way.
TEST(SSkelRootMotionTest, ForwardAndWrappedChanges)
{
    SSkelRootMotion motion;
    motion.MoveTo(SVector3{6.0f, 0.0f, -3.0f}, SVector3{2.0f, 0.0f, -1.0f});
    ExpectVector(SVector3{6.0f, 0.0f, -3.0f}, motion.GetOffset(), "forward offset");
    ExpectVector(SVector3{4.0f, 0.0f, -2.0f}, motion.GetDelta(), "forward delta");

    // Before 0.9 of the way (36, -18), end (40, -20), start (0, 0), now 0.1 (4,
    // -2).
    motion.WrapTo(SVector3{4.0f, 0.0f, -2.0f}, SVector3{36.0f, 0.0f, -18.0f},
                  SVector3{40.0f, 0.0f, -20.0f}, SVector3::ZERO);
    ExpectVector(SVector3{4.0f, 0.0f, -2.0f}, motion.GetOffset(), "wrapped offset");
    ExpectVector(SVector3{8.0f, 0.0f, -4.0f}, motion.GetDelta(), "wrapped delta");
}

// The change is handed over once; holding the root or a new update's start
// hands none.
TEST(SSkelRootMotionTest, TheChangeIsTakenOnce)
{
    SSkelRootMotion motion;
    motion.MoveTo(SVector3{1.0f, 2.0f, 3.0f}, SVector3::ZERO);
    ExpectVector(SVector3{1.0f, 2.0f, 3.0f}, motion.TakeDelta(), "taken");
    ExpectVector(SVector3::ZERO, motion.TakeDelta(), "taken once");
    ExpectVector(SVector3{1.0f, 2.0f, 3.0f}, motion.GetOffset(), "offset stays");

    motion.MoveTo(SVector3{2.0f, 2.0f, 3.0f}, SVector3{1.0f, 2.0f, 3.0f});
    motion.ClearDelta();
    ExpectVector(SVector3::ZERO, motion.GetDelta(), "cleared");
    motion.HoldAt(SVector3{3.0f, 0.0f, 4.0f});
    ExpectVector(SVector3{3.0f, 0.0f, 4.0f}, motion.GetOffset(), "held");
    ExpectVector(SVector3::ZERO, motion.GetDelta(), "held: no change");

    motion.MoveTo(SVector3{5.0f, 0.0f, 4.0f}, SVector3{3.0f, 0.0f, 4.0f});
    motion.Clear();
    ExpectVector(SVector3::ZERO, motion.GetOffset(), "cleared offset");
    ExpectVector(SVector3::ZERO, motion.GetDelta(), "cleared delta");
}
} // namespace
