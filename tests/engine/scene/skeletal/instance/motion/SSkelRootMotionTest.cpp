// The root motion kept for the movement step on its own: a forward change, a
// wrapped one, a held root, the change taken once, and the sampling of the
// configuration's offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/scene/skeletal/instance/motion/SSkelRootMotion.h"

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

// Between two samples the offset is interpolated; the ends hold, a position that
// is not finite takes the first sample, and a single sample answers every
// position.
TEST(SSkelRootMotionTest, SamplesInterpolateAndHoldTheEnds)
{
    const std::vector<SVector3> samples = {
        {0.0f, 1.0f, 0.0f}, {10.0f, 1.0f, 1.0f}, {20.0f, 1.0f, 4.0f}};
    const std::vector<SVector3> single = {{5.0f, 6.0f, 7.0f}};
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        const std::vector<SVector3>* samples;
        float position;
        SVector3 expected;
    };
    const Case cases[] = {
        {"start", &samples, 0.0f, {0.0f, 1.0f, 0.0f}},
        {"between", &samples, 1.5f, {15.0f, 1.0f, 2.5f}},
        {"on a sample", &samples, 1.0f, {10.0f, 1.0f, 1.0f}},
        {"negative", &samples, -3.0f, {0.0f, 1.0f, 0.0f}},
        {"at the end", &samples, 2.0f, {20.0f, 1.0f, 4.0f}},
        {"beyond the end", &samples, 9.0f, {20.0f, 1.0f, 4.0f}},
        {"infinite", &samples, infinity, {0.0f, 1.0f, 0.0f}},
        {"not a number", &samples, std::nanf(""), {0.0f, 1.0f, 0.0f}},
        {"one sample", &single, 0.5f, {5.0f, 6.0f, 7.0f}},
    };
    for (const Case& c : cases)
        ExpectVector(c.expected, SSkelRootMotion::Sample(*c.samples, c.position), c.what);
}
} // namespace
