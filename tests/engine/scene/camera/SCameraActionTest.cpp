/*
 * Builds short tracks from plain key descriptions and checks positions, angles and times against
 * values worked out by hand. A segment belongs to the key point that ends it: that key holds the
 * sampled points, length, turns and fractions, and the first key has none. Curves and timing must
 * be built before sampling, either one by one or together through Reset, and PostLoad binds the
 * host's camera where a test needs it. The later tests cover replay at another place, following
 * records, nodes moved by a track, and picking.
 */
#include "engine/scene/camera/SCameraAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/camera/SCameraKeyPoint.h"
#include "engine/scene/camera/SCameraSubKeyAction.h"
#include "engine/scene/node/SCheckResult.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

// Camera tracks: key points joined by sampled Bézier segments, their timing and eased turns,
// the evaluations the controller, the seek and the moved nodes use, and the track files.
namespace
{
constexpr float PI_F = 3.14159265f;
constexpr float DEG = PI_F / 180.0f;

// Tests fill this by position, so the order of the fields matters: position, yaw, duration,
// tangents, samples, rotation mode, linear flag, name. Left out, the rest means one second, 100
// samples and eased Euler turns.
struct TKey
{
    SVector3 position;
    float yaw = 0.0f; // radians
    float duration = 1.0f;
    uint32_t useTangents = 0;
    uint32_t samples = 100;
    uint32_t rotationMode = SCameraKeyPoint::ROTATION_EULER;
    uint32_t linear = 0;
    const char* name = "";
};

// The caller receives ownership through the released pointer and passes it on to the action's
// AddKeyPoint.
SCameraKeyPoint* MakeKey(const TKey& k)
{
    TObjectPtr<SCameraKeyPoint> key = TCreate<SCameraKeyPoint>("SCameraKeyPoint");
    key->SetName(k.name);
    key->SetPosition(k.position, 0);
    key->SetOrientation(SQuaternion::FromYawPitchRoll(k.yaw, 0.0f, 0.0f));
    key->SetDuration(k.duration);
    key->SetUseTangents(k.useTangents);
    key->SetSampleCount(k.samples);
    key->SetRotationMode(k.rotationMode);
    key->SetLinearRotation(k.linear);
    return key.release();
}

// The action comes back unbuilt. Its segments have no points or fractions until the test calls
// BuildCurves, BuildTiming or Reset.
TObjectPtr<SCameraAction> MakeAction(const std::vector<TKey>& keys)
{
    TObjectPtr<SCameraAction> action = TCreate<SCameraAction>("SCameraAction");
    for (const TKey& k : keys)
        action->AddKeyPoint(MakeKey(k));
    return action;
}

// A tolerance of zero demands equal values; the tests use it to show that a pose was left
// untouched.
void ExpectNear(const SVector3& expected, const SVector3& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Pitch and roll are computed as well but dropped, so a test on yaw alone says nothing about them.
float YawOf(const SQuaternion& q)
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    q.GetYawPitchRoll(&yaw, &pitch, &roll);
    return yaw;
}

// A straight track along x: 0 → 300 → 600, one second a segment.
std::vector<TKey> StraightKeys()
{
    // The first key's second does not count, because no segment ends there. The track lasts 2 s,
    // and x is 600 times the fraction played.
    return {{{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0, 100, 3, 0, "k0"},
            {{300.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0, 100, 3, 0, "k1"},
            {{600.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0, 100, 3, 0, "k2"}};
}

// The camera is registered with the host so that PostLoad can find it. Tests that only build
// curves or timing do not depend on it.
class SCameraActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_camera.reset(static_cast<SCamera*>(SCamera::Create()));
        m_host.Camera = m_camera.get();
    }

    TSceneHost m_host;
    TObjectPtr<SCamera> m_camera;
};

// Sample counts of 0 and 1 both give a single point at the segment's start and a length of 0, so a
// built segment is never empty.
TEST_F(SCameraActionTest, SegmentsHoldTheirSampleCountFromTheFirstToTheLastControlPoint)
{
    struct SCase
    {
        uint32_t samples;
        size_t points;
        float length;
    };
    for (const SCase& c : {SCase{100, 100, 300.0f}, SCase{1, 1, 0.0f}, SCase{0, 1, 0.0f}})
    {
        SCOPED_TRACE(c.samples);
        TObjectPtr<SCameraAction> action =
            MakeAction({{{0.0f, 0.0f, 0.0f}}, {{300.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0, c.samples}});
        action->BuildCurves();
        EXPECT_EQ(1, action->IsBuilt());
        const SCameraKeyPoint* end = action->GetKeyPoint(1);
        ASSERT_EQ(c.points, end->GetPoints().size());
        ExpectNear(SVector3::ZERO, end->GetPoints().front(), 1e-4f);
        // With a single sample there is no point at the far end; front and back are both the
        // start.
        if (c.points > 1)
            ExpectNear({300.0f, 0.0f, 0.0f}, end->GetPoints().back(), 1e-2f);
        EXPECT_NEAR(c.length, end->GetSegmentLength(), 1e-2f);
        EXPECT_TRUE(action->GetKeyPoint(0)->GetPoints().empty());
    }
}

// Four samples lie at t = 0, 1/3, 2/3 and 1. Without tangents the inner control points divide the
// line into thirds, which is what makes the steps equal.
TEST_F(SCameraActionTest, AStraightSegmentIsEvenlySpacedAndTangentsBendTheCurve)
{
    TObjectPtr<SCameraAction> action =
        MakeAction({{{0.0f, 0.0f, 0.0f}}, {{300.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0, 4}});
    action->BuildCurves();
    const std::vector<SVector3>& points = action->GetKeyPoint(1)->GetPoints();
    ASSERT_EQ(4u, points.size());
    // Control points at x 100 and 200 make B(t) = 300 t: steps of 100.
    for (size_t i = 0; i < points.size(); ++i)
        ExpectNear({100.0f * static_cast<float>(i), 0.0f, 0.0f}, points[i], 1e-3f);

    // With the default tangents (800, 0, 800) and (-800, 0, -800) the curve leaves the line.
    TObjectPtr<SCameraAction> bent =
        MakeAction({{{0.0f, 0.0f, 0.0f}}, {{300.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 1, 3}});
    bent->BuildCurves();
    const std::vector<SVector3>& curve = bent->GetKeyPoint(1)->GetPoints();
    // Three samples put index 1 at t = 1/2. There x is (2400 - 1500 + 300) / 8 = 150, and the z
    // terms 2400 and -2400 cancel.
    ASSERT_EQ(3u, curve.size());
    // B(1/2) = (P0 + 3 P1 + 3 P2 + P3) / 8 with P1 = (800, 0, 800), P2 = (-500, 0, -800).
    ExpectNear({(3.0f * 800.0f + 3.0f * -500.0f + 300.0f) / 8.0f, 0.0f, 0.0f}, curve[1], 1e-3f);
}

// From 350 to 10 degrees the turn is +20, not -340. Each turn runs over its own segment's seconds,
// while the fractions refer to the whole track, whose length is 2 + 1 = 3 s.
TEST_F(SCameraActionTest, TimingTurnsTheShortWayAndTheLinearFlagKeepsAConstantRate)
{
    TObjectPtr<SCameraAction> action =
        MakeAction({{{0.0f, 0.0f, 0.0f}, 350.0f * DEG},
                    {{100.0f, 0.0f, 0.0f}, 10.0f * DEG, 2.0f},
                    {{200.0f, 0.0f, 0.0f}, 10.0f * DEG + PI_F / 2.0f, 1.0f, 0, 100, 3, 1}});
    action->BuildTiming();
    const SCameraKeyPoint* k1 = action->GetKeyPoint(1);
    const SCameraKeyPoint* k2 = action->GetKeyPoint(2);
    EXPECT_NEAR(20.0f * DEG, k1->GetYawTurn().total, 1e-3f);
    EXPECT_EQ(1, k1->GetYawTurn().eased);
    // Halfway through the 2 s segment the eased turn has covered exactly half of its 20 degrees.
    // Easing changes the rate on the way, not the midpoint.
    EXPECT_NEAR(10.0f * DEG, k1->GetYawTurn().GetValueByTime(1.0f), 1e-3f);
    // Linear: pi/2 over 1 s is pi/4 at half time; roll stays eased.
    EXPECT_NEAR(PI_F / 4.0f, k2->GetYawTurn().GetValueByTime(0.5f), 1e-3f);
    EXPECT_EQ(0, k2->GetYawTurn().eased);
    EXPECT_EQ(1, k2->GetRollTurn().eased);
    // Fractions of the 3 s track.
    EXPECT_FLOAT_EQ(0.0f, k1->GetStartFraction());
    EXPECT_FLOAT_EQ(2.0f / 3.0f, k1->GetEndFraction());
    EXPECT_FLOAT_EQ(2.0f / 3.0f, k2->GetStartFraction());
    EXPECT_FLOAT_EQ(1.0f, k2->GetEndFraction());
    EXPECT_FLOAT_EQ(3.0f, action->GetDuration());
}

// A sub-action's offset counts from the start of its key's segment, but its fractions are of the
// whole track: 1.5 s / 2 s = 0.75 and 2.5 s / 2 s = 1.25. The end may pass 1, as it is not clamped
// to the track.
TEST_F(SCameraActionTest, SubActionsArePlacedAsFractionsOfTheWholeTrack)
{
    TObjectPtr<SCameraAction> action = MakeAction(StraightKeys());
    TObjectPtr<SCameraSubKeyAction> sub = TCreate<SCameraSubKeyAction>("SCameraSubKeyAction");
    sub->SetTiming(0.5f, 1.0f);
    // The bare pointer is kept for the checks because the key point takes ownership in the next
    // step.
    SCameraSubKeyAction* held = sub.get();
    action->GetKeyPoint(2)->AddSubAction(sub.release());
    action->BuildTiming();
    // Key 2's segment starts at 1 s of 2 s: 1.5 s to 2.5 s.
    EXPECT_FLOAT_EQ(0.75f, held->GetStartFraction());
    EXPECT_FLOAT_EQ(1.25f, held->GetEndFraction());
    EXPECT_FLOAT_EQ(0.5f, held->GetSpan());
}

// The two ends are treated differently: an index past the last key gives the last key, a negative
// one gives null. Neighbour lookups return null at either end of the track.
TEST_F(SCameraActionTest, KeyPointQueriesClampAndFindSegmentsByEndFraction)
{
    TObjectPtr<SCameraAction> action = MakeAction(StraightKeys());
    action->BuildTiming();
    EXPECT_EQ(action->GetKeyPoint(2), action->GetKeyPoint(5));
    EXPECT_EQ(nullptr, action->GetKeyPoint(-1));
    // Fraction 0 belongs to key 1, the first key that ends a segment. Key 1 ends at 0.5, so 0.75
    // falls to key 2, and 1.5 lies past the last end and finds nothing.
    EXPECT_EQ(action->GetKeyPoint(1), action->FindSegment(0.0f));
    EXPECT_EQ(action->GetKeyPoint(2), action->FindSegment(0.75f));
    EXPECT_EQ(nullptr, action->FindSegment(1.5f));
    EXPECT_EQ(1, action->FindKeyPoint("k1"));
    EXPECT_EQ(-1, action->FindKeyPoint("nope"));
    EXPECT_EQ(-1, action->FindKeyPoint(nullptr));
    EXPECT_EQ(nullptr, action->GetPrevKeyPoint(action->GetKeyPoint(0)));
    EXPECT_EQ(action->GetKeyPoint(2), action->GetNextKeyPoint(action->GetKeyPoint(1)));
    EXPECT_EQ(nullptr, action->GetNextKeyPoint(action->GetKeyPoint(2)));
    EXPECT_FLOAT_EQ(0.5f, action->GetKeyPointFraction(1));
}

// Sample stretches the track over the length it is given, and SampleKeys runs between two keys'
// end fractions in either direction.
TEST_F(SCameraActionTest, SampleFollowsTheTrackAndSampleKeysRunsBackwards)
{
    TObjectPtr<SCameraAction> action = MakeAction(StraightKeys());
    // Sampling needs both the curve points and the fractions; Reset prepares them in one call.
    action->Reset();
    SVector3 position;
    SQuaternion orientation;
    // Time 0.5 of 2 s is fraction 0.25, the middle of the first segment, hence x 150. Time 1.5
    // gives 0.75 and x 450.
    action->Sample(2.0f, 0.5f, 0, SQuaternion::IDENTITY, SVector3::ZERO, &position, &orientation);
    ExpectNear({150.0f, 0.0f, 0.0f}, position, 1e-2f);
    action->Sample(2.0f, 1.5f, 0, SQuaternion::IDENTITY, SVector3::ZERO, &position, &orientation);
    ExpectNear({450.0f, 0.0f, 0.0f}, position, 1e-2f);

    struct SCase
    {
        float t;
        float x;
    };
    // From key 2 (end fraction 1) back to key 0 (end fraction 0) over 4 s.
    for (const SCase& c : {SCase{0.0f, 600.0f}, SCase{1.0f, 450.0f}, SCase{4.0f, 0.0f}})
    {
        SCOPED_TRACE(c.t);
        // The fraction goes linearly from 1 to 0. After 1 s of 4 it is 0.75, so x is 450.
        action->SampleKeys(2, 0, 4.0f, c.t, &position, &orientation);
        ExpectNear({c.x, 0.0f, 0.0f}, position, 1e-2f);
    }
    // The same key twice gives its pose.
    action->SampleKeys(1, 1, 4.0f, 2.0f, &position, &orientation);
    ExpectNear({300.0f, 0.0f, 0.0f}, position, 1e-4f);
    // Placed about key a: offset, rotation and scale.
    action->SampleKeysPlaced(0, 2, {0.0f, 10.0f, 0.0f},
                             SQuaternion::FromYawPitchRoll(PI_F / 2.0f, 0.0f, 0.0f), 0.5f, 4.0f,
                             4.0f, &position, &orientation);
    // (600, 0, 0) scaled by 0.5 and turned a quarter about y gives (0, 0, -300).
    ExpectNear({0.0f, 10.0f, -300.0f}, position, 1e-1f);
}

// A lone key point ends no segment, so seeking, moving a node and sampling over a real length have
// nothing to evaluate and leave their targets as they were. A length of 0 takes the other path and
// returns the first key's own pose.
TEST_F(SCameraActionTest, OneKeyPointFindsNoSegmentAndChangesNothingButASampleOfNoLength)
{
    TObjectPtr<SCameraAction> action = MakeAction({{{5.0f, 6.0f, 7.0f}, 0.3f}});
    action->PostLoad();
    action->Reset();
    m_camera->SetPosition({1.0f, 2.0f, 3.0f});
    action->Seek(0.5f);
    ExpectNear({1.0f, 2.0f, 3.0f}, m_camera->GetPosition(1), 0.0f);

    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    node->SetPosition(SVector3{9.0f, 9.0f, 9.0f});
    action->ApplyToNode(node.get(), 0.5f);
    ExpectNear({9.0f, 9.0f, 9.0f}, node->GetLogicPositionValue(), 0.0f);

    // The outputs start from values the track cannot produce, so an unwanted write would show up.
    SVector3 position{-1.0f, -1.0f, -1.0f};
    SQuaternion orientation = SQuaternion::IDENTITY;
    action->Sample(2.0f, 1.0f, 0, SQuaternion::IDENTITY, SVector3::ZERO, &position, &orientation);
    ExpectNear({-1.0f, -1.0f, -1.0f}, position, 0.0f);
    action->Sample(0.0f, 1.0f, 0, SQuaternion::IDENTITY, SVector3::ZERO, &position, &orientation);
    ExpectNear({5.0f, 6.0f, 7.0f}, position, 0.0f);
    EXPECT_NEAR(0.3f, YawOf(orientation), 1e-3f);
}

// Seeking writes the camera's world position, while ApplyToNode writes a node's logic position.
// The node's earlier place is replaced, not added to.
TEST_F(SCameraActionTest, SeekPlacesTheBoundCameraAndNodesMoveInLogicCoordinates)
{
    TObjectPtr<SCameraAction> action = MakeAction(StraightKeys());
    action->PostLoad();
    EXPECT_EQ(m_camera.get(), action->GetCamera());
    // The first argument is the fraction that places the camera, 0.25 of 600 = 150. The second is
    // only checked as the elapsed time reported back.
    action->SeekTo(0.25f, 0.5f);
    ExpectNear({150.0f, 0.0f, 0.0f}, m_camera->GetPosition(1), 1e-2f);
    EXPECT_FLOAT_EQ(0.25f, action->GetProgress());
    EXPECT_FLOAT_EQ(0.5f, action->GetElapsed());

    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    node->SetPosition(SVector3{0.0f, 0.0f, 50.0f}, 0);
    action->ApplyToNode(node.get(), 0.75f);
    // World (450, 0, 0) is logic (450, -0, 0) on the plain axes.
    ExpectNear({450.0f, 0.0f, 0.0f}, node->GetLogicPositionValue(), 1e-2f);
}

// The orientation half-way through a 2 s play of the track.
float HalfWayYaw(SCameraAction* action)
{
    // The orientation starts as the zero quaternion, so the yaw read back depends on Sample having
    // written one.
    SVector3 position;
    SQuaternion orientation = SQuaternion::ZERO;
    action->Sample(2.0f, 1.0f, 0, SQuaternion::IDENTITY, SVector3::ZERO, &position, &orientation);
    return YawOf(orientation);
}

// The mode of the key that ends the segment decides how the camera turns. Each variation builds a
// new action, since the keys are copied into it when it is made.
TEST_F(SCameraActionTest, EulerModeTurnsByTheEasedChangeAndFollowModeAlongTheCurve)
{
    // The single segment lasts 2 s, so the sample at 1 s of 2 falls in the middle of the turn.
    std::vector<TKey> keys = {{{0.0f, 0.0f, 0.0f}, 0.0f},
                              {{0.0f, 0.0f, 100.0f}, PI_F / 2.0f, 2.0f}};
    TObjectPtr<SCameraAction> action = MakeAction(keys);
    action->PostLoad();
    action->Reset();
    // Half the time of an eased quarter turn: half of it.
    EXPECT_NEAR(PI_F / 4.0f, HalfWayYaw(action.get()), 1e-3f);

    // Following a straight curve along +x: yaw pi/2 whatever the key points' own orientation.
    keys = {{{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0, 100, SCameraKeyPoint::ROTATION_KEEP},
            {{100.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0, 100, SCameraKeyPoint::ROTATION_FOLLOW_CURVE}};
    action = MakeAction(keys);
    action->PostLoad();
    action->Reset();
    EXPECT_NEAR(PI_F / 2.0f, HalfWayYaw(action.get()), 1e-3f);

    // Fewer than three points: the camera's orientation, as mode 1.
    keys[1].samples = 2;
    action = MakeAction(keys);
    action->PostLoad();
    m_camera->SetRotation(SQuaternion::FromYawPitchRoll(1.0f, 0.0f, 0.0f));
    action->Reset();
    EXPECT_NEAR(1.0f, HalfWayYaw(action.get()), 1e-3f);

    // Without a camera, the identity.
    action->SetCamera(nullptr);
    EXPECT_NEAR(0.0f, HalfWayYaw(action.get()), 1e-6f);
}

// Play turns a recorded start pose and a wanted pose into an offset and a rotation, which the
// caller then passes to each Sample. The path keeps its shape: its 300 units are only turned and
// moved.
TEST_F(SCameraActionTest, PlayPlacesTheFirstKeyPointOnTheEndPose)
{
    // Recorded at logic (100, 0, 0) facing yaw 0, replayed at logic (500, 200, 0) turned.
    TObjectPtr<SCameraAction> action =
        MakeAction({{{100.0f, 0.0f, 0.0f}}, {{400.0f, 0.0f, 0.0f}, 0.0f, 1.0f}});
    // MakeAction does not set the logic start, so it is given here to match the first key, which
    // lies at the same (100, 0, 0) in world and logic axes.
    action->SetLogicStartPosition({100.0f, 0.0f, 0.0f});
    action->Reset();
    const SCameraActionPose start{{100, 0, 0}, {0, 0, 0}};
    // Angles in a pose are integers, and 16384 is a quarter turn, so a full turn is 65536.
    const SCameraActionPose end{{500, 200, 0}, {0, 16384, 0}};
    SVector3 offset;
    SQuaternion rotation;
    action->Play(start, end, &offset, &rotation);
    SVector3 position;
    SQuaternion orientation;
    // The flag is 1 here so that the rotation and offset take effect; the other tests pass 0 with
    // the identity and a zero offset.
    action->Sample(1.0f, 0.0f, 1, rotation, offset, &position, &orientation);
    // Logic (500, 200, 0) is world (500, 0, -200).
    ExpectNear({500.0f, 0.0f, -200.0f}, position, 1e-2f);
    // The track's direction (+x) is turned by the quarter turn of the logic yaw.
    action->Sample(1.0f, 1.0f, 1, rotation, offset, &position, &orientation);
    // Taking the start away leaves the travelled vector, which can be compared with the rotated
    // 300 units whatever the offset is.
    const SVector3 along = position - SVector3{500.0f, 0.0f, -200.0f};
    EXPECT_NEAR(300.0f, along.Length(), 1e-1f);
    ExpectNear(rotation.Rotate({300.0f, 0.0f, 0.0f}), along, 1e-1f);
}

// Only the last key is turned, so the expected yaw offset is 0.5 - 0.2 = 0.3, while the other two
// angles pass through unchanged.
TEST_F(SCameraActionTest, FollowCurvePreparesTheRecordFromKeyBsAngles)
{
    TObjectPtr<SCameraAction> action = MakeAction(StraightKeys());
    action->GetKeyPoint(2)->SetOrientation(SQuaternion::FromYawPitchRoll(0.2f, 0.0f, 0.0f));
    SCameraFollowRecord record;
    // Both indices lie outside the three keys and must be brought into range: -1 becomes 0 and 7
    // becomes 2. The record's length is then the 2 s from key 0 to key 2.
    record.firstKey = -1;
    record.secondKey = 7;
    action->FollowCurve(SVector3::ZERO, SVector3::ZERO, {0.5f, 0.1f, 0.0f}, &record);
    EXPECT_EQ(0, record.firstKey);
    EXPECT_EQ(2, record.secondKey);
    EXPECT_NEAR(0.3f, record.angleOffsets[0], 1e-3f);
    EXPECT_NEAR(0.1f, record.angleOffsets[1], 1e-3f);
    EXPECT_NEAR(0.0f, record.angleOffsets[2], 1e-3f);
    EXPECT_FLOAT_EQ(2.0f, record.length);
    EXPECT_FLOAT_EQ(1.0f, record.scale);
    EXPECT_FLOAT_EQ(0.0f, record.time);
}

// Stop discards the sampled points as well as the built state. Code holding a segment's points
// must not use them across a Stop; the next Reset samples all 100 again.
TEST_F(SCameraActionTest, StopReturnsToTheUnbuiltStateAndTheNextBuildSamplesAgain)
{
    TObjectPtr<SCameraAction> action = MakeAction(StraightKeys());
    action->Reset();
    EXPECT_EQ(1, action->IsPrepared());
    action->Stop();
    EXPECT_EQ(0, action->IsBuilt());
    EXPECT_TRUE(action->GetKeyPoint(1)->GetPoints().empty());
    action->Reset();
    EXPECT_EQ(100u, action->GetKeyPoint(1)->GetPoints().size());
}

// Node and action refer to each other: the action lists the nodes it moves, and the node points at
// its action. Destroying the action has to clear the node's pointer, or the next update would
// reach a dead object.
TEST_F(SCameraActionTest, ADestroyedActionLetsGoOfTheNodesItMoves)
{
    TObjectPtr<SCameraAction> action = MakeAction(StraightKeys());
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    action->AddNode(node.get());
    // Adding a node twice keeps one entry.
    action->AddNode(node.get());
    EXPECT_EQ(1u, action->GetMovedNodes().size());
    node->SetCameraAction(action.get());
    node->StartCameraActionMove(1.0f);
    // The action goes away while the node's one second move is still under way.
    action.reset();
    EXPECT_EQ(nullptr, node->GetCameraAction());
    // The node moves by itself again.
    node->UpdateTransformBlends(0.1f);
}

// The move lasts 2 s. After 1 s the node is at x 300, and a further 1.5 s overshoots to 2.5 s, so
// it stops at the end, x 600. Both links are then undone, the node's pointer and the action's list
// entry.
TEST_F(SCameraActionTest, ANodeMovedByAnActionReachesItsEndAndIsLetGo)
{
    TObjectPtr<SCameraAction> action = MakeAction(StraightKeys());
    action->PostLoad();
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    action->AddNode(node.get());
    node->SetCameraAction(action.get());
    node->StartCameraActionMove(2.0f);
    action->BuildCurves();
    node->UpdateTransformBlends(1.0f);
    ExpectNear({300.0f, 0.0f, 0.0f}, node->GetLogicPositionValue(), 1e-2f);
    node->UpdateTransformBlends(1.5f);
    ExpectNear({600.0f, 0.0f, 0.0f}, node->GetLogicPositionValue(), 1e-2f);
    EXPECT_EQ(nullptr, node->GetCameraAction());
    EXPECT_TRUE(action->GetMovedNodes().empty());
}

// The line meets the box at z 400, 100 units before the key at 500. A line ending at z 300 stops
// short of it, and one at x 200 passes beside it.
TEST_F(SCameraActionTest, KeyPointsArePickedByTheirBox)
{
    TObjectPtr<SCameraKeyPoint> key = TCreate<SCameraKeyPoint>("SCameraKeyPoint");
    key->SetPosition(SVector3{0.0f, 0.0f, 500.0f}, 0);
    SCheckResult result;
    EXPECT_EQ(1, key->LineCheck({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1000.0f}, &result));
    EXPECT_EQ(key.get(), result.node);
    ExpectNear({0.0f, 0.0f, 400.0f}, result.point, 1e-3f);
    // A miss needs no result record, so null is accepted here.
    EXPECT_EQ(0, key->LineCheck({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 300.0f}, nullptr));
    EXPECT_EQ(0, key->LineCheck({200.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 1000.0f}, nullptr));
}
} // namespace
