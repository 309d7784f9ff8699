/*
 * Plays a straight track of key points through the view controller and checks where the camera
 * ends up. The fixture joins a controller, a camera and a track, and the tests pick a control
 * model, start a curve and step Update by chosen times. Position on the track is proportional to
 * elapsed time over length, so 100 units per second at the usual length of 3 makes the expected
 * values easy to derive. Free curves and follow curves have separate records in the curve control,
 * which the tests read to see what a stop, a restore or a model switch has kept.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/camera/SCamera.h"
#include "engine/scene/camera/SCameraAction.h"
#include "engine/scene/camera/SCameraKeyPoint.h"
#include "engine/scene/camera/SViewController.h"
#include "engine/scene/map/SMap.h"
#include "engine/sceneapi/ICameraAction.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

using SSceneCamera::SViewController;

// The camera controller playing camera actions: free-control curves in the free model, the
// follow curve in the curve-follow model, the model switches that restart or stop them, and the
// map's active camera action that a stopped action clears.
namespace TViewControllerCurvesTests
{
// A straight track along x from (0, 0, 0) with key points every 100 units and one second,
// facing `yaw`.
TObjectPtr<SCameraAction> Track(int32_t keys, float yaw = 0.0f)
{
    TObjectPtr<SCameraAction> action = TCreate<SCameraAction>("SCameraAction");
    for (int32_t i = 0; i < keys; ++i)
    {
        TObjectPtr<SCameraKeyPoint> key = TCreate<SCameraKeyPoint>("SCameraKeyPoint");
        key->SetPosition(SVector3{100.0f * static_cast<float>(i), 0.0f, 0.0f}, 0);
        key->SetOrientation(SQuaternion::FromYawPitchRoll(yaw, 0.0f, 0.0f));
        // Without tangents the path between two keys is straight and even, so half a second after
        // a key the camera is 50 units further on.
        key->SetUseTangents(0);
        // release() gives up the local pointer's hold on the key, so from here the action is
        // responsible for it.
        action->AddKeyPoint(key.release());
    }
    // Runs once the keys are all in, so that the loading step and the reset work on the complete
    // track.
    action->PostLoad();
    action->Reset();
    return action;
}

class SViewControllerCurvesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_controller = TCreate<SViewController>("SViewController");
        ASSERT_NE(nullptr, m_controller);
        m_camera.reset(static_cast<SCamera*>(SCamera::Create()));
        m_controller->SetCamera(m_camera.get());
        m_host.Camera = m_camera.get();
        m_host.ViewController = m_controller.get();
        // Four keys span 0 to 300 units in 3 seconds. The yaw of 0.3 lets a test see that the
        // orientation comes from the track too.
        m_track = Track(4, 0.3f);
    }

    // The facade's PlayCurve of a whole track: no loop, take the target, start at 0.
    static SViewCurvePlay Play(ICameraAction* action, float length, float blend, int32_t flag = 0)
    {
        SViewCurvePlay play;
        play.action = action;
        // The flag marks the curve as relative, which matters when it is stopped in the free
        // model.
        play.flag = flag;
        play.startKey = -1;
        play.duration = length;
        play.secondTime = blend;
        return play;
    }

    float CameraX() { return m_camera->GetPosition(1).x; }

    // Declared first and therefore destroyed last, so the host is still there while the objects
    // below are released.
    TSceneHost m_host;
    TObjectPtr<SViewController> m_controller;
    TObjectPtr<SCamera> m_camera;
    TObjectPtr<SCameraAction> m_track;
};

TEST_F(SViewControllerCurvesTest, AFreeCurveMovesTheCameraAlongItsTrackUntilItsEnd)
{
    SViewController* c = m_controller.get();
    c->SetControlModel(SViewController::MODEL_FREE, 0, 0, 0.0f);
    c->PlayCurve(Play(m_track.get(), 3.0f, 0.0f));
    EXPECT_EQ(m_track.get(), c->GetCurrentCurveAction());
    // The steps are 0, 1.5, 1.5 and 1.5 seconds, so the time runs to 4.5 on a length of 3. The
    // repeated 300 checks that the camera stays at the end instead of running past it.
    for (const float x : {0.0f, 150.0f, 300.0f, 300.0f})
    {
        SCOPED_TRACE(x);
        c->Update(x == 0.0f ? 0.0f : 1.5f);
        EXPECT_NEAR(x, CameraX(), 1e-2f);
        EXPECT_NEAR(x, c->GetControllerPosition().x, 1e-2f);
    }
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    SViewController::AnglesOf(m_camera->GetRotation(), &yaw, &pitch, &roll);
    EXPECT_NEAR(0.3f, yaw, 1e-3f);
    EXPECT_NEAR(0.3f, c->GetYaw(), 1e-3f);

    // Stopped, the free camera moves by its lists again from where the curve left it.
    c->StopCurve();
    EXPECT_EQ(nullptr, c->GetCurrentCurveAction());
    // Only z differs from the place where the curve ended, so an x that is still 300 shows that
    // the move started there.
    c->MoveTo({300.0f, 0.0f, 100.0f}, 1.0f);
    c->Update(1.0f);
    EXPECT_NEAR(100.0f, m_camera->GetPosition(1).z, 1e-2f);
    EXPECT_NEAR(300.0f, CameraX(), 1e-2f);
}

TEST_F(SViewControllerCurvesTest, TheFreeOffsetsTurnTheCurvesCamera)
{
    SViewController* c = m_controller.get();
    c->SetControlModel(SViewController::MODEL_FREE, 0, 0, 0.0f);
    c->PlayCurve(Play(m_track.get(), 3.0f, 0.0f));
    SViewTurnStep step;
    step.rate = 0.2f;
    step.duration = 1.0f;
    step.angle = 0.2f;
    c->RotateYaw(step);
    c->Update(1.0f);
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    SViewController::AnglesOf(m_camera->GetRotation(), &yaw, &pitch, &roll);
    EXPECT_NEAR(0.2f, c->GetFreeYawOffset(), 1e-4f);
    // The track's yaw of 0.3 and the free offset of 0.2 (0.2 per second for 1 second) add up to
    // 0.5, while the position still follows the track.
    EXPECT_NEAR(0.5f, yaw, 1e-3f);
    EXPECT_NEAR(100.0f, CameraX(), 1e-2f);
}

TEST_F(SViewControllerCurvesTest, StoppingARelativeCurveInTheFreeModelDropsTheLookAtTarget)
{
    struct SCase
    {
        int32_t model;
        int32_t relative;
        int32_t lookAtAfter;
    };
    // Type 2 is what SetCameraFocus sets. It falls to 0 only when the model is free and the curve
    // is relative; the other two cases change one condition each and keep the target.
    for (const SCase& s :
         {SCase{SViewController::MODEL_FREE, 1, 0}, SCase{SViewController::MODEL_FREE, 0, 2},
          SCase{SViewController::MODEL_ORBIT, 1, 2}})
    {
        SCOPED_TRACE(s.model * 10 + s.relative);
        SViewController* c = m_controller.get();
        // One controller serves the three cases, so each sets the model and the focus anew before
        // it plays.
        c->SetControlModel(s.model, 0, 0, 0.0f);
        c->SetCameraFocus(2, nullptr, {0.0f, 0.0f, -100.0f}, 0);
        c->PlayCurve(Play(m_track.get(), 3.0f, 0.0f, s.relative));
        c->StopCurve();
        EXPECT_EQ(s.lookAtAfter, c->GetLookAtType());
    }
}

TEST_F(SViewControllerCurvesTest, CacheRestoreAndScaleReachTheCurves)
{
    SViewController* c = m_controller.get();
    c->SetControlModel(SViewController::MODEL_FREE, 0, 0, 0.0f);
    c->PlayCurve(Play(m_track.get(), 3.0f, 0.0f));
    c->Update(1.0f);
    // Keeps the first curve together with its time of 1 second. Playing the other track replaces
    // the current curve but not this copy.
    c->CacheFreeControlCurve();
    TObjectPtr<SCameraAction> other = Track(2);
    c->PlayCurve(Play(other.get(), 1.0f, 0.0f));
    EXPECT_EQ(other.get(), c->GetCurrentCurveAction());
    c->RestoreFreeControlCurve(0.0f);
    EXPECT_EQ(m_track.get(), c->GetCurrentCurveAction());
    // The restored curve goes on at 1 second, and so at x = 100, instead of starting over.
    EXPECT_FLOAT_EQ(1.0f, c->GetCurveControl().GetFreeRecord().time);
    EXPECT_NEAR(100.0f, c->GetControllerPosition().x, 1e-2f);
    c->ChangeFreeModeCurveScale(2.0f, 0.0f);
    EXPECT_FLOAT_EQ(2.0f, c->GetCurveControl().GetFreeRecord().scale);

    // A new placement replays the current curve from where it is.
    c->SetCurveRelative(0, {0.0f, 0.0f, 50.0f}, SQuaternion::IDENTITY, 0, 1.0f);
    EXPECT_EQ(m_track.get(), c->GetCurrentCurveAction());
    EXPECT_FLOAT_EQ(50.0f, c->GetCurveControl().GetFreeRecord().origin.z);
    EXPECT_FLOAT_EQ(1.0f, c->GetCurveControl().GetFreeRecord().time);
}

TEST_F(SViewControllerCurvesTest, TheCurveFollowModelPlaysTheFollowCurve)
{
    SViewController* c = m_controller.get();
    c->SetControlModel(SViewController::MODEL_CURVE_FOLLOW, 0, 0, 0.0f);
    // The facade's form: length and blend, start time 0.
    c->SetFollowCurve(m_track.get(), 0, 3, 3.0f, 0.0f, 0);
    c->Update(1.5f);
    EXPECT_NEAR(150.0f, CameraX(), 1e-2f);
    // Sets the time still to run, without moving the camera. Half of the track is left, so 1
    // second for that half makes the length 2 and rescales the time from 1.5 to 1.
    c->SetCurveLeftTime(1.0f);
    EXPECT_FLOAT_EQ(2.0f, c->GetCurveControl().GetFollowRecord().length);
    EXPECT_FLOAT_EQ(1.0f, c->GetCurveControl().GetFollowRecord().time);
    c->Update(0.5f);
    // 1.5 of 2 seconds is three quarters of the track, 0.75 * 300 = 225.
    EXPECT_NEAR(225.0f, CameraX(), 1e-2f);
    c->Update(5.0f);
    EXPECT_NEAR(300.0f, CameraX(), 1e-2f);
}

TEST_F(SViewControllerCurvesTest, SwitchingFromFollowBackToCurveFollowRestartsTheCurveWhereItWas)
{
    struct SCase
    {
        int32_t keep;
        int32_t blends;
    };
    for (const SCase& s : {SCase{0, 0}, SCase{1, 1}})
    {
        SCOPED_TRACE(s.keep);
        SViewController* c = m_controller.get();
        c->SetControlModel(SViewController::MODEL_CURVE_FOLLOW, 0, 0, 0.0f);
        c->SetFollowCurve(m_track.get(), 0, 3, 3.0f, 0.0f, 0);
        c->Update(1.5f);
        c->SetControlModel(SViewController::MODEL_FOLLOW, 0, 0, 0.5f);
        // The follow model's blend moved the controller away from the curve.
        c->SetPosition({0.0f, 500.0f, 0.0f});
        // The curve resumes at its old time of 1.5. Only the case with keep = 1 blends, although
        // both pass a blend time of 0.5.
        c->SetControlModel(SViewController::MODEL_CURVE_FOLLOW, s.keep, 0, 0.5f);
        EXPECT_FLOAT_EQ(1.5f, c->GetCurveControl().GetFollowRecord().time);
        EXPECT_NEAR(150.0f, c->GetControllerPosition().x, 1e-2f);
        EXPECT_EQ(s.blends, c->IsPositionBlending());
        // The step is as long as the blend, so the blend is over and both cases reach 200, at 2
        // seconds on the track.
        c->Update(0.5f);
        EXPECT_NEAR(200.0f, CameraX(), 1e-2f);
    }
}

TEST_F(SViewControllerCurvesTest, LeavingCurveFollowForRelativeStopsTheFollowOffsets)
{
    SViewController* c = m_controller.get();
    c->SetControlModel(SViewController::MODEL_CURVE_FOLLOW, 0, 0, 0.0f);
    SCameraFollowRecord record;
    record.firstKey = 0;
    record.secondKey = 3;
    record.length = 4.0f;
    // The track itself has yaw but no pitch, so the pitch read below comes from this offset alone:
    // 0.3 * 2 / 4 = 0.15.
    record.angleOffsets[0] = 0.3f;
    c->FollowCurve(m_track.get(), record, 0.0f);
    c->Update(2.0f);
    // The first offset drives the pitch: half of it at half the length.
    EXPECT_NEAR(0.15f, c->GetPitch(), 1e-4f);
    EXPECT_EQ(1, c->GetCurveControl().GetFollowRecord().pitchOffset.active);
    c->SetControlModel(SViewController::MODEL_RELATIVE, 0, 0, 0.0f);
    EXPECT_EQ(0, c->GetCurveControl().GetFollowRecord().pitchOffset.active);
    // The switch ends the offsets but keeps the curve in the record.
    EXPECT_EQ(m_track.get(), c->GetCurveControl().GetFollowRecord().curve);
}

TEST_F(SViewControllerCurvesTest, AMissingActionStoresTheSettingsAndLeavesTheCamera)
{
    SViewController* c = m_controller.get();
    c->SetControlModel(SViewController::MODEL_FREE, 0, 0, 0.0f);
    c->SetPosition({7.0f, 8.0f, 9.0f});
    c->PlayCurve(Play(nullptr, 4.0f, 0.0f));
    EXPECT_EQ(nullptr, c->GetCurrentCurveAction());
    EXPECT_FLOAT_EQ(4.0f, c->GetCurveControl().GetFreeRecord().length);
    // With no action to evaluate, the update must leave the camera at the controller's own
    // position.
    c->Update(0.1f);
    EXPECT_FLOAT_EQ(7.0f, CameraX());
}

TEST_F(SViewControllerCurvesTest, TheControllerHoldsItsCurvesUntilItGoes)
{
    const uint32_t references = m_track->GetRefCount();
    m_controller->PlayCurve(Play(m_track.get(), 3.0f, 0.0f));
    m_controller->SetFollowCurve(m_track.get(), 0, 3, 3.0f, 0.0f, 0);
    // One reference belongs to the free record and one to the follow record, even though both name
    // the same action.
    EXPECT_EQ(references + 2, m_track->GetRefCount());
    // The host holds a plain pointer to the controller, so it is cleared before the controller is
    // destroyed.
    m_host.ViewController = nullptr;
    m_controller.reset();
    EXPECT_EQ(references, m_track->GetRefCount());
}

TEST_F(SViewControllerCurvesTest, AStoppedActionClearsTheLoadedMapsActiveCameraAction)
{
    TObjectPtr<SMap> map = TCreate<SMap>("SMap");
    // The stopped action reaches the map through the host, so the map has to be set here before
    // Stop is called.
    m_host.Map = map.get();
    map->SetActiveCameraAction(m_track.get());
    EXPECT_EQ(m_track.get(), map->GetRunningCameraAction());
    EXPECT_EQ(1, map->IsCameraActionPlayerBusy());
    m_track->Stop();
    EXPECT_EQ(nullptr, map->GetRunningCameraAction());
    EXPECT_EQ(1, map->IsCameraActionIdle());
    // The map is local to this test while the host lives until the fixture is destroyed, so the
    // pointer must not stay behind.
    m_host.Map = nullptr;
}
} // namespace TViewControllerCurvesTests
