/*
 * Plays camera curves through SViewCurveControl with a fake host, and checks the pose it computes
 * and the position it gives the camera. Tests build a straight track with Track(), start it
 * through PlayCurve, FollowCurve or SetFollowCurve, and then step it with UpdateFree or
 * UpdateFollowCurve. The pose is passed in on those calls and carries position, angles and running
 * blends from one to the next, while the camera shows what an update applied. Key points lie 100
 * units apart, so x reads directly as progress along the track.
 */
#include "engine/scene/camera/SViewCurveControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/camera/SCamera.h"
#include "engine/scene/camera/SCameraAction.h"
#include "engine/scene/camera/SCameraKeyPoint.h"
#include "engine/sceneapi/ICameraAction.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

// The camera controller's curve models: free-control curves played, blended or jumped to,
// looped, cached and scaled, and follow curves with their offset angles.
namespace
{
constexpr float CURVE_TEST_PI = 3.14159265f;
constexpr float CURVE_TEST_DEG = CURVE_TEST_PI / 180.0f;

// The controller as the curves see it: a camera, no look-at target, a settable focus height.
class TCurveHost : public IViewCurveHost
{
public:
    // Both look-at queries return 0 and leave their output unwritten, so a caller has to test the
    // result before it reads the value.
    int32_t GetCurveLookAtRotation(SQuaternion* /*rotation*/, float /*seconds*/) override
    {
        return 0;
    }
    int32_t GetCurveLookAtPosition(SVector3* /*position*/) override { return 0; }
    void UpdateCurveFocusNode(float /*seconds*/) override { ++FocusUpdates; }
    float GetCurveFocusHeight() override { return FocusHeight; }
    ICamera* GetCurveCamera() override { return Camera; }
    void KeepCurveCameraAboveGround() override { ++Raises; }

    ICamera* Camera = nullptr;
    float FocusHeight = 0.0f;
    int32_t FocusUpdates = 0;
    // Counts the calls to KeepCurveCameraAboveGround. The loop test compares it around an update
    // to show that a finished curve no longer places the camera.
    int32_t Raises = 0;
};

// A straight track along x from (0, 0, 0) with key points every 100 units and one second,
// facing `yaw`.
TObjectPtr<SCameraAction> Track(int32_t keys, float yaw = 0.0f, float x0 = 0.0f)
{
    TObjectPtr<SCameraAction> action = TCreate<SCameraAction>("SCameraAction");
    for (int32_t i = 0; i < keys; ++i)
    {
        TObjectPtr<SCameraKeyPoint> key = TCreate<SCameraKeyPoint>("SCameraKeyPoint");
        // Key i sits at x0 + 100 * i, so Track(3, 0, 250) has its points at 250, 350 and 450.
        key->SetPosition(SVector3{x0 + 100.0f * static_cast<float>(i), 0.0f, 0.0f}, 0);
        key->SetOrientation(SQuaternion::FromYawPitchRoll(yaw, 0.0f, 0.0f));
        // Without tangents the path between two points is straight and evenly paced, which the
        // expected positions rely on: half the time is half the distance.
        key->SetUseTangents(0);
        // release() makes the local pointer let go of the key point without dropping the
        // reference, which is left to the action.
        action->AddKeyPoint(key.release());
    }
    // The orientations of the track are taken against the scene's camera.
    action->PostLoad();
    action->Reset();
    return action;
}

class SViewCurveControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_camera.reset(static_cast<SCamera*>(SCamera::Create()));
        m_host.Camera = m_camera.get();
        // This has to be set before a test calls Track(), because PostLoad there reads the scene's
        // camera.
        m_sceneHost.Camera = m_camera.get();
    }

    // Plays on the shared m_pose at scale 1, and a loopKey of -1 names no key point. The default
    // length of 3 s gives a four-point track one second per segment, so x is 100 times the curve's
    // time.
    void Play(ICameraAction* action, float blend, int32_t loop = 0, int32_t loopKey = -1,
              float length = 3.0f)
    {
        m_curves.PlayCurve(m_pose, action, 0, SVector3::ZERO, SQuaternion::IDENTITY, loop, loopKey,
                           0, length, blend, 1.0f, 0.0f, SVector3::ZERO);
    }

    // The order of the members matters: they are destroyed from the bottom up, so m_curves goes
    // before the host it points to, and the scene host outlives them all.
    TSceneHost m_sceneHost;
    TObjectPtr<SCamera> m_camera;
    TCurveHost m_host;
    SViewCurveControl m_curves{&m_host};
    SViewCurvePose m_pose;
};

TEST_F(SViewCurveControlTest, AFreeCurveWithoutBlendPlacesTheCameraOnItsFirstPoseAtOnce)
{
    TObjectPtr<SCameraAction> track = Track(4, 0.3f);
    m_pose.position = {500.0f, 50.0f, 0.0f};
    Play(track.get(), 0.0f);
    // PlayCurve itself has already replaced the pose's x of 500 with the track's first point. The
    // camera follows at the next UpdateFree, even when that step is 0.
    EXPECT_FLOAT_EQ(0.0f, m_pose.position.x);
    EXPECT_NEAR(0.3f, m_pose.yaw, 1e-3f);
    EXPECT_EQ(1, m_curves.UpdateFree(m_pose, 0.0f));
    EXPECT_NEAR(0.0f, m_camera->GetPosition(1).x, 1e-3f);
    EXPECT_EQ(1, m_host.Raises);
    // It plays on: half-way after 1.5 s of 3.
    m_curves.UpdateFree(m_pose, 1.5f);
    EXPECT_NEAR(150.0f, m_camera->GetPosition(1).x, 1e-2f);
}

TEST_F(SViewCurveControlTest, AStartFarFromTheCameraJumpsAndANearOneBlends)
{
    struct SCase
    {
        float degrees;
        int32_t blends;
    };
    // The two cases lie on either side of the largest turn that is still blended. Both ask for a
    // one-second blend, but at 50 degrees the request is dropped and the camera jumps.
    for (const SCase& c : {SCase{50.0f, 0}, SCase{40.0f, 1}})
    {
        SCOPED_TRACE(c.degrees);
        TObjectPtr<SCameraAction> track = Track(4, c.degrees * CURVE_TEST_DEG);
        SViewCurvePose pose;
        pose.position = {0.0f, 0.0f, 10.0f};
        m_curves.PlayCurve(pose, track.get(), 0, SVector3::ZERO, SQuaternion::IDENTITY, 0, -1, 0,
                           3.0f, 1.0f, 1.0f, 0.0f, SVector3::ZERO);
        // The pose holds the curve's values at once in both cases. A blend keeps the difference
        // separately: its total is the whole turn from yaw 0, about 0.698 for 40 degrees.
        EXPECT_NEAR(c.degrees * CURVE_TEST_DEG, pose.yaw, 1e-3f);
        EXPECT_FLOAT_EQ(0.0f, pose.position.z);
        EXPECT_EQ(c.blends, pose.yawBlend.active);
        EXPECT_EQ(c.blends, pose.positionBlend.active);
        if (c.blends != 0)
        {
            EXPECT_NEAR(c.degrees * CURVE_TEST_DEG, pose.yawBlend.total, 1e-3f);
        }
    }
}

TEST_F(SViewCurveControlTest, ALoopingCurveRestartsAtItsLoopKeyWithAHalfSecondBlend)
{
    TObjectPtr<SCameraAction> track = Track(4);
    Play(track.get(), 0.0f, 1, 2);
    // A step past the end stops at 3 s. The restart is left to the following update.
    m_curves.UpdateFree(m_pose, 5.0f);
    EXPECT_FLOAT_EQ(3.0f, m_curves.GetFreeRecord().time);
    // The restarting update sets the time to the loop key's and does not add its own 0.1 s.
    m_curves.UpdateFree(m_pose, 0.1f);
    // Key point 2 ends at two thirds of the 3 s track.
    EXPECT_NEAR(2.0f, m_curves.GetFreeRecord().time, 1e-4f);
    EXPECT_NEAR(200.0f, m_pose.position.x, 1e-2f);
    EXPECT_EQ(1, m_pose.positionBlend.active);
    // The restart brings its own half second of blending, although Play asked for a blend of 0.
    EXPECT_DOUBLE_EQ(0.5, m_pose.positionBlend.duration);

    // Without a loop the camera stays at the end.
    Play(track.get(), 0.0f);
    m_curves.UpdateFree(m_pose, 5.0f);
    const int32_t raises = m_host.Raises;
    EXPECT_EQ(1, m_curves.UpdateFree(m_pose, 0.1f));
    EXPECT_FLOAT_EQ(3.0f, m_curves.GetFreeRecord().time);
    EXPECT_EQ(raises, m_host.Raises);
}

TEST_F(SViewCurveControlTest, AMissingActionStoresTheSettingsAndLeavesTheCamera)
{
    m_pose.position = {7.0f, 8.0f, 9.0f};
    m_curves.PlayCurve(m_pose, nullptr, 1, {1.0f, 2.0f, 3.0f}, SQuaternion::IDENTITY, 1, 3, 1, 4.0f,
                       0.0f, 2.0f, 1.0f, {5.0f, 5.0f, 5.0f});
    EXPECT_FLOAT_EQ(7.0f, m_pose.position.x);
    EXPECT_EQ(nullptr, m_curves.GetFreeControlCurve());
    EXPECT_EQ(3, m_curves.GetFreeRecord().loopKey);
    EXPECT_FLOAT_EQ(2.0f, m_curves.GetFreeRecord().scale);
    EXPECT_FLOAT_EQ(5.0f, m_curves.GetFreeRecord().targetAtStart.x);
    // Without a curve the update returns 0, whereas a curve resting at its end still returns 1.
    EXPECT_EQ(0, m_curves.UpdateFree(m_pose, 0.1f));
}

TEST_F(SViewCurveControlTest, CachedCurvesComeBackAndHoldTheirReference)
{
    TObjectPtr<SCameraAction> track = Track(4);
    const uint32_t references = track->GetRefCount();
    Play(track.get(), 0.0f);
    m_curves.UpdateFree(m_pose, 1.0f);
    m_curves.CacheFreeControlCurve();
    // One reference belongs to the playing record and one to the cached record.
    EXPECT_EQ(references + 2, track->GetRefCount());
    EXPECT_EQ(0, m_curves.StopCurve());
    EXPECT_EQ(nullptr, m_curves.GetFreeControlCurve());
    // Stopping gave up only the playing reference. Restoring moves the cached one back, so the
    // count stays at one above the start and the cached record is empty.
    m_curves.RestoreFreeControlCurve(m_pose, 0.0f);
    EXPECT_EQ(track.get(), m_curves.GetFreeControlCurve());
    EXPECT_FLOAT_EQ(1.0f, m_curves.GetFreeRecord().time);
    EXPECT_EQ(nullptr, m_curves.GetCachedRecord().curve);
    EXPECT_EQ(references + 1, track->GetRefCount());
    m_curves.StopCurve();
    EXPECT_EQ(references, track->GetRefCount());
}

TEST_F(SViewCurveControlTest, AScaleChangeCountsWhatIsPending)
{
    TObjectPtr<SCameraAction> track = Track(4);
    Play(track.get(), 0.0f);
    m_curves.ChangeFreeModeCurveScale(1.5f, 1.0f);
    // The first change still has 0.5 to come, so reaching 2 needs 2 - 1 - 0.5 = 0.5 more, applied
    // at once to give 1.5. If the pending part were ignored, the scale would end at 2.5.
    m_curves.ChangeFreeModeCurveScale(2.0f, 0.0f);
    EXPECT_FLOAT_EQ(1.5f, m_curves.GetFreeRecord().scale);
    m_curves.UpdateFree(m_pose, 0.5f);
    m_curves.UpdateFree(m_pose, 0.5f);
    EXPECT_NEAR(2.0f, m_curves.GetFreeRecord().scale, 1e-5f);
}

TEST_F(SViewCurveControlTest, FollowOffsetsGrowOverTheCurve)
{
    TObjectPtr<SCameraAction> track = Track(3);
    SCameraFollowRecord record;
    record.firstKey = 0;
    record.secondKey = 2;
    record.length = 4.0f;
    record.angleOffsets[0] = 0.3f;
    m_curves.FollowCurve(m_pose, track.get(), record, 0.0f);
    // After 2 s of 4 the curve is half done, so half of the 0.3 offset applies, at the middle key
    // point.
    m_curves.UpdateFollowCurve(m_pose, 2.0f);
    // The first offset drives the pitch.
    EXPECT_NEAR(0.15f, m_pose.pitch, 1e-4f);
    EXPECT_NEAR(100.0f, m_pose.position.x, 1e-2f);
    m_curves.UpdateFollowCurve(m_pose, 2.0f);
    EXPECT_NEAR(0.3f, m_pose.pitch, 1e-4f);
    EXPECT_NEAR(200.0f, m_camera->GetPosition(1).x, 1e-2f);
}

TEST_F(SViewCurveControlTest, AFollowCurveFarAwayJumpsAndANearOneBlends)
{
    struct SCase
    {
        float distance;
        int32_t blends;
    };
    // The pose starts at the origin, so the track's x0 is the distance to cover. The limit for
    // blending lies between 150 and 250 units, and the pose takes the first point either way.
    for (const SCase& c : {SCase{250.0f, 0}, SCase{150.0f, 1}})
    {
        SCOPED_TRACE(c.distance);
        TObjectPtr<SCameraAction> track = Track(3, 0.0f, c.distance);
        SViewCurvePose pose;
        SCameraFollowRecord record;
        record.firstKey = 0;
        record.secondKey = 2;
        record.length = 2.0f;
        m_curves.FollowCurve(pose, track.get(), record, 0.4f);
        EXPECT_FLOAT_EQ(c.distance, pose.position.x);
        EXPECT_EQ(c.blends, pose.positionBlend.active);
    }
}

TEST_F(SViewCurveControlTest, TheLeftTimeKeepsTheProgress)
{
    TObjectPtr<SCameraAction> track = Track(3);
    m_curves.SetFollowCurve(m_pose, track.get(), 0, 2, 10.0f, 0.0f, 5.0f);
    EXPECT_NEAR(100.0f, m_pose.position.x, 1e-2f);
    // Half of the curve is left when the call comes. Two seconds for that half make the length 2 /
    // 0.5 = 4 and the time 0.5 * 4 = 2, so the camera does not jump.
    m_curves.SetCurveLeftTime(2.0f);
    EXPECT_FLOAT_EQ(4.0f, m_curves.GetFollowRecord().length);
    EXPECT_FLOAT_EQ(2.0f, m_curves.GetFollowRecord().time);
    EXPECT_EQ(0, m_curves.GetFollowRecord().withOffsets);
}

TEST_F(SViewCurveControlTest, TheFollowCameraIsRaisedByTheFocusHeight)
{
    TObjectPtr<SCameraAction> track = Track(3);
    m_curves.SetFollowCurve(m_pose, track.get(), 0, 2, 2.0f, 0.0f, 0.0f);
    // The height is set after the curve has started, which shows that the update reads it afresh.
    // It is added to the track's y of 0.
    m_host.FocusHeight = 12.0f;
    m_curves.UpdateFollowCurve(m_pose, 1.0f);
    EXPECT_NEAR(100.0f, m_camera->GetPosition(1).x, 1e-2f);
    EXPECT_NEAR(12.0f, m_camera->GetPosition(1).y, 1e-3f);
}
} // namespace
