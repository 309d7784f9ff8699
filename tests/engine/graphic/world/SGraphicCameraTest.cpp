#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphic/world/SLogicAngles.h"
#include "tests/engine/graphic/world/TWorldFixture.h"

namespace
{
using TStrings = std::vector<std::string>;

class SGraphicCameraTest : public TWorldTest
{
};

// Node 8 does not exist, yet the command still reaches the controller: the focus on node 7 is
// replaced by none instead of being kept. The deferred focus must be 0 too, otherwise a later
// scene update could bring a focus back.
TEST_F(SGraphicCameraTest, FocusOnAnUnknownNodeClearsBothFocuses)
{
    InitQuietly(0);
    OpenLoaded("a");
    AddNode(7, "hero");
    m_graphic->SetViewFocus(7);
    EXPECT_EQ((TStrings{"SetFocusNode hero"}), Events("controller "));
    m_graphic->SetViewFocus(8);
    EXPECT_EQ((TStrings{"SetFocusNode none"}), Events("controller "));
    EXPECT_EQ(0, m_graphic->GetDeferredFocus());
}

// OpenMap alone leaves the map loading, so the focus is marked as deferred. The value 1 is a flag,
// not the node's id, which is 7. UpdateSceneFocus keeps updating the controller meanwhile; in the
// first update after MarkLoaded it sets the focus before Update and PostUpdate, so that frame
// already uses it, and then drops the flag.
TEST_F(SGraphicCameraTest, AFocusChosenBeforeTheMapLoadsIsAppliedAgainOnceLoaded)
{
    InitQuietly(0);
    AddNode(7, "hero");
    m_graphic->OpenMap("a");
    m_graphic->SetViewFocus(7);
    EXPECT_EQ(1, m_graphic->GetDeferredFocus());
    TGraphicEvents::Clear();
    m_graphic->UpdateSceneFocus(0.25f);
    EXPECT_EQ((TStrings{"Update 0.25", "PostUpdate 0.25"}), Events("controller "));
    Map(0)->MarkLoaded();
    m_graphic->UpdateSceneFocus(0.25f);
    EXPECT_EQ((TStrings{"SetFocusNode hero", "Update 0.25", "PostUpdate 0.25"}),
              Events("controller "));
    EXPECT_EQ(0, m_graphic->GetDeferredFocus());
}

TEST_F(SGraphicCameraTest, ASkeletalFocusLosesItsFocusFlag)
{
    InitQuietly(0);
    OpenLoaded("a");
    SObject* instance = SCRuntime::CreateObjectByName("SSkeletalInstance");
    instance->SetName("knight");
    // The instance goes straight into the node map under id 9, so SetViewFocus can find it without
    // a creation command. The events are cleared afterwards to leave just those of the focus
    // change.
    m_graphic->GetNodeMap()[9] = static_cast<SGraphicObject*>(instance);
    TGraphicEvents::Clear();
    m_graphic->SetViewFocus(9);
    // The controller receives the node first and the instance's flag bits are cleared second. A
    // focus on a plain node, as in the first test, causes no such second call.
    EXPECT_EQ((TStrings{"controller SetFocusNode knight", "skeletal SetFlagBits 16384 0"}),
              TGraphicEvents::Take());
}

// What a step does depends on the controller's state. In model 1 a step of 100 animates the
// distance by -100 over 0.3 s, and a step of 0 adds nothing. In model 0 the same step sets the
// focus flag instead. Model 2 ignores it, and so does model 1 while a move is running.
TEST_F(SGraphicCameraTest, ViewDistanceStepsByControlModel)
{
    InitQuietly(0);
    m_graphic->SetViewDistance(100);
    EXPECT_TRUE(Events("controller ").empty()); // no map loaded
    OpenLoaded("a");
    Controller()->m_model = 1;
    m_graphic->SetViewDistance(100);
    m_graphic->SetViewDistance(0);
    EXPECT_EQ((TStrings{"AnimateDistance -100 0.3"}), Events("controller "));
    Controller()->m_model = 0;
    m_graphic->SetViewDistance(100);
    EXPECT_EQ((TStrings{"SetFocusFlag 1"}), Events("controller "));
    Controller()->m_model = 2;
    m_graphic->SetViewDistance(100);
    Controller()->m_model = 1;
    Controller()->m_moveToRunning = 1;
    m_graphic->SetViewDistance(100);
    EXPECT_TRUE(Events("controller ").empty());
}

// The change is measured from where the camera will end up, not from where it is now: 400 wanted,
// less 200 current, less 50 still pending, gives 150, and 2000 ms become 2 s. Leaving out the
// pending part would overshoot by 50. Model 0 takes no distance change at all.
TEST_F(SGraphicCameraTest, ChangeViewDistanceCountsTheDistanceStillToGo)
{
    InitQuietly(0);
    Controller()->m_distance = 200.0f;
    Controller()->m_pendingDistance = 50.0f;
    m_graphic->ChangeViewDistance(400, 2000);
    EXPECT_EQ((TStrings{"AnimateDistance 150 2"}), Events("controller "));
    Controller()->m_model = 0;
    m_graphic->ChangeViewDistance(400, 2000);
    EXPECT_TRUE(Events("controller ").empty());
}

TEST_F(SGraphicCameraTest, TheCloseDistanceModelSavesOnlyAFartherDistance)
{
    InitQuietly(0);
    // 30 is the close distance itself, so switching to model 0 has nothing to shorten or to save.
    // Going back to model 1 then has nothing to restore, and both switches pass on just the model
    // number.
    Controller()->m_distance = 30.0f;
    m_graphic->SetViewDistanceModel(0);
    EXPECT_EQ((TStrings{"SetDistanceModel 0"}), Events("controller "));
    m_graphic->SetViewDistanceModel(1);
    EXPECT_EQ((TStrings{"SetDistanceModel 1"}), Events("controller "));

    // From 250 the switch to the close model animates by 30 - 250 = -220 and remembers both 250
    // and the desired 260. Switching back from 30 animates by 250 - 30 = 220 and restores the
    // desired 260. Running distance animations are cleared first in both directions, so they
    // cannot add to the new one.
    Controller()->m_distance = 250.0f;
    Controller()->m_desiredDistance = 260.0f;
    m_graphic->SetViewDistanceModel(0);
    EXPECT_EQ((TStrings{"ClearDistanceAnimations", "AnimateDistance -220 1", "SetDistanceModel 0"}),
              Events("controller "));
    Controller()->m_distance = 30.0f;
    m_graphic->SetViewDistanceModel(1);
    EXPECT_EQ((TStrings{"ClearDistanceAnimations", "AnimateDistance 220 1",
                        "SetDesiredDistance 260", "SetDistanceModel 1"}),
              Events("controller "));
    // A model other than 0 and 1 is ignored and does not reach the controller.
    m_graphic->SetViewDistanceModel(2);
    EXPECT_TRUE(Events("controller ").empty());
}

// With 1 as the first argument the query reports 1600 whatever the 55 beside it says; with 0 it
// reports the 55 that was passed.
TEST_F(SGraphicCameraTest, CurrentViewDistanceAndItsQuery)
{
    InitQuietly(0);
    m_graphic->SetCurrentViewDistance(1, 55.0f);
    EXPECT_EQ(1600.0f, m_graphic->GetViewDistance());
    m_graphic->SetCurrentViewDistance(0, 55.0f);
    EXPECT_EQ(55.0f, m_graphic->GetViewDistance());
}

TEST_F(SGraphicCameraTest, WithoutAControllerTheViewDistanceIs300)
{
    // Before Init there is no controller.
    EXPECT_EQ(300.0f, m_graphic->GetViewDistance());
}

// The arguments are pitch, yaw and milliseconds. Model 1 queues the turns, models 2, 4 and 5 start
// them directly, and models 0 and 3 ignore them. The speed is the angle over the time: 1.57082 / 2
// s = 0.78541. A time of 0 or below is raised to 1e-06 s, which avoids a division by zero and
// gives the speed 1.57082e+06.
TEST_F(SGraphicCameraTest, RotationByAngleQueuesPerModelAndTakesAtLeastAMicrosecond)
{
    InitQuietly(0);
    struct Case
    {
        int32_t model;
        int32_t time;
        TStrings expected;
    };
    // 16384 units are a quarter turn (pi/2 = 1.5708 within the unit's rounding).
    const Case cases[] = {
        {1, 2000, {"QueuePitchTurn 0.78541 0 2 1.57082", "QueueYawTurn -0.78541 0 2 -1.57082"}},
        {2,
         0,
         {"RotatePitch 1.57082e+06 0 1e-06 1.57082", "RotateYaw -1.57082e+06 0 1e-06 -1.57082"}},
        {4,
         -5,
         {"RotatePitch 1.57082e+06 0 1e-06 1.57082", "RotateYaw -1.57082e+06 0 1e-06 -1.57082"}},
        {5, 1000, {"RotatePitch 1.57082 0 1 1.57082", "RotateYaw -1.57082 0 1 -1.57082"}},
        {0, 1000, {}},
        {3, 1000, {}},
    };
    for (const Case& c : cases)
    {
        Controller()->m_model = c.model;
        // A full turn is 65535 units, so 16384 units are 16384 / 65535 * 2 pi = 1.57082, slightly
        // more than the exact quarter turn of 1.5708.
        m_graphic->ChangeViewRotationByAngle(16384, -16384, c.time);
        EXPECT_EQ(c.expected, Events("controller ")) << "model " << c.model;
    }
    // A zero angle queues no turn for its axis, so a pure yaw leaves the pitch queue alone.
    Controller()->m_model = 1;
    m_graphic->ChangeViewRotationByAngle(0, 16384, 1000);
    EXPECT_EQ((TStrings{"QueueYawTurn 1.57082 0 1 1.57082"}), Events("controller "));
}

TEST_F(SGraphicCameraTest, PitchAndYawTurnsAndTheirZeroSpeeds)
{
    InitQuietly(0);
    // The queued values are start speed, acceleration, time and angle. The turn slows down evenly
    // to a stop: 1.5708 - 0.785398 * 2 = 0 at its end, and it covers 1.5708 * 2 - 0.785398 * 2 * 2
    // / 2 = 1.5708. With speed 0 the angle is kept and the time falls to the minimum of 1e-06 s.
    m_graphic->PitchCamera(1125, 0.5f);
    EXPECT_EQ((TStrings{"QueuePitchTurn 1.5708 -0.785398 2 1.5708"}), Events("controller "));
    m_graphic->PitchCamera(1125, 0.0f);
    EXPECT_EQ((TStrings{"QueuePitchTurn 0 -0 1e-06 1.5708"}), Events("controller "));
    // 270 degrees is a quarter turn the other way: 90 degrees at 45 per second take 2 s.
    m_graphic->YawCamera(270.0f, 45.0f);
    EXPECT_EQ((TStrings{"ClearTurnQueues", "QueueYawTurn 0 1.5708 2 -1.5708"}),
              Events("controller "));
    // Both calls record ClearTurnQueues followed by the turn, so the turns stand at indexes 1 and
    // 3; the size is asserted first because the indexing relies on it. The second number equals
    // four times the speed in radians over the time: 4 * 0.785398 / 2 = 1.5708 above, and for -3
    // degrees per second 4 * -0.0523599 / 1e-06 = -209440.
    m_graphic->YawCamera(90.0f, 0.0f);
    m_graphic->YawCamera(90.0f, -3.0f);
    const TStrings events = Events("controller ");
    ASSERT_EQ(4u, events.size());
    EXPECT_EQ("QueueYawTurn 0 0 1e-06 1.5708", events[1]);
    EXPECT_EQ("QueueYawTurn 0 -209440 1e-06 1.5708", events[3]);
}

TEST_F(SGraphicCameraTest, CameraPositionNeedsAMapAndGoesToTheOriginWithoutNavigation)
{
    InitQuietly(0);
    SPosParameter position;
    position.nX = 1;
    position.nY = 2;
    position.nZ = 3;
    m_graphic->SetCameraPosition(position, "unused");
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning: Map Is Not Loaded When SetCameraPosition"}),
              m_log.Take());
    EXPECT_TRUE(Events("controller ").empty());

    // A map that is still loading and has no navigation: warned, then placed at the origin.
    m_graphic->OpenMap("a");
    m_graphic->_SwitchMap("a");
    SGraphicMapSlot& slot = m_graphic->GetMapSlot(0);
    // The slot's reference is given back and the pointer nulled together, so the slot is left
    // without navigation and not with a released object.
    slot.navigation->Release();
    slot.navigation = nullptr;
    // Opening and switching the map may have recorded events and messages of their own. Both
    // records are emptied so that the single warning and the four calls below belong to the
    // placing alone.
    TGraphicEvents::Clear();
    m_log.Take();
    m_graphic->SetCameraPosition(position, nullptr);
    EXPECT_EQ(1u, m_log.Take().size());
    EXPECT_EQ((TStrings{"controller SetPosition 0 0 0", "camera SetPosition 0 0 0",
                        "camera UpdateMatrices", "controller StopMoveTo"}),
              TGraphicEvents::Take());
}

// While the map's action player is busy, placing and turning are dropped rather than queued: when
// it is idle again, the first events come from the new call. The logic position (1, 2, 3) becomes
// the world position (1 + 10, 3 + 20, 30 - 2) = (11, 23, 28), with the height as the world's
// second axis.
TEST_F(SGraphicCameraTest, ABusyActionPlayerDropsPlacingAndTurning)
{
    InitQuietly(0);
    TStandInMap* map = OpenLoaded("a");
    map->m_busy = 1;
    m_graphic->SetCameraPosition(SPosParameter{}, "x");
    m_graphic->SetCameraRotation(SRotParameter{}, "x");
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    map->m_busy = 0;
    SPosParameter position;
    position.nX = 1;
    position.nY = 2;
    position.nZ = 3;
    m_graphic->SetCameraPosition(position, "x");
    EXPECT_EQ((TStrings{"SetPosition 11 23 28", "StopMoveTo"}), Events("controller "));
}

// 65535 units are a whole turn and must give the same orientation as 0. The quaternions are
// compared component by component, so the sign has to agree as well, although q and -q describe
// the same rotation. A logic yaw of 0 is already a quarter turn about the vertical axis, hence the
// two 0.707107.
TEST_F(SGraphicCameraTest, AFullTurnOfYawGivesTheOrientationOfNone)
{
    InitQuietly(0);
    SRotParameter turned;
    turned.nYaw = 65535;
    SRotParameter none;
    m_graphic->SetCameraRotation(turned, nullptr);
    const SQuaternion first = Camera()->m_rotation;
    m_graphic->SetCameraRotation(none, nullptr);
    const SQuaternion second = Camera()->m_rotation;
    EXPECT_NEAR(first.x, second.x, 1e-4f);
    EXPECT_NEAR(first.y, second.y, 1e-4f);
    EXPECT_NEAR(first.z, second.z, 1e-4f);
    EXPECT_NEAR(first.w, second.w, 1e-4f);
    EXPECT_EQ((TStrings{"SetRotation 0 0.707107 0 0.707107", "StopRotateTo",
                        "SetRotation 0 0.707107 0 0.707107", "StopRotateTo"}),
              Events("controller "));
}

TEST_F(SGraphicCameraTest, MovesTurnsFocusAndInterpolation)
{
    InitQuietly(0);
    OpenLoaded("a");
    SPosParameter position;
    position.nX = 1;
    // Logic (1, 0, 0) becomes world (11, 20, 30), and 1500 ms become 1.5 s. In RotateTo the first
    // angle is the yaw, where logic 0 is the exact quarter turn 1.5708; the second is the pitch of
    // 16384 units, 1.57082.
    m_graphic->MoveCameraTo(position, 1500);
    SRotParameter rotation;
    rotation.nPitch = 16384;
    m_graphic->RotCameraTo(rotation, 500);
    // The first argument decides how the pointer is read. Type 0 needs no data and its time of 5
    // is not passed on, type 1 reads a descriptor of 264 bytes, and type 2 reads a logic position,
    // converted like that of a move. Type 1 without data and the unknown type 3 are dropped, so
    // three of the five calls appear below.
    m_graphic->SetCameraFocus(0, nullptr, 5);
    uint8_t descriptor[264] = {42};
    m_graphic->SetCameraFocus(1, descriptor, 6);
    m_graphic->SetCameraFocus(2, &position, 7);
    m_graphic->SetCameraFocus(1, nullptr, 6);
    m_graphic->SetCameraFocus(3, &position, 6);
    m_graphic->SeekCameraFocusInterpolation(250);
    m_graphic->EnableViewFocusRotByCamera(1);
    m_graphic->SetMouseControlSensitivity(2.0f);
    EXPECT_EQ((TStrings{"MoveTo 11 20 30 1.5", "RotateTo 1.5708 1.57082 0 0.5",
                        "SetCameraFocus 0 - 0 0 0 0", "SetCameraFocus 1 42 0 0 0 6",
                        "SetCameraFocus 2 - 11 20 30 7", "SeekFocusInterpolation 0.25"}),
              Events("controller "));
    m_graphic->StopCameraInterpolation();
    EXPECT_EQ((TStrings{"controller StopInterpolation", "map StopCameraActionPlayer"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicCameraTest, ControlModelWithoutAndWithTheVolume)
{
    InitQuietly(0);
    // Without the volume a switch time of 0 is raised to 0.001 s. The second argument is the time
    // in milliseconds; the third and fifth are passed on as they are.
    m_graphic->SetCameraControlModel(2, 0, 3, 0, 4);
    EXPECT_EQ((TStrings{"SetControlModel 2 3 4 0.001"}), Events("controller "));

    OpenLoaded("a");
    TFakeVolume volume;
    // A yaw above one full turn shows where the angle is wrapped. Set directly, 450 degrees become
    // 90, which is 1.5708; handed over as switch angles they stay at 7.85398. The pitch of 30
    // degrees is 0.523599 in both cases.
    volume.m_yaw = 450.0f;
    volume.m_pitch = 30.0f;
    TFakeScene::s_volume = &volume;
    Controller()->m_model = 1;
    // From model 1 to model 1 with no time, the control state is reset, running moves and turns
    // are stopped and unpaused, and the angles are set at once. The time stays 0 here. The closing
    // Update 0 follows the model change without letting time pass.
    m_graphic->SetCameraControlModel(1, 0, 3, 1, 4);
    EXPECT_EQ((TStrings{"ResetControlState", "StopMoveTo", "StopRotateTo", "SetMoveToPaused 0",
                        "SetRotateToPaused 0", "SetYawPitch 1.5708 0.523599", "SetFocusFlag 1",
                        "SetControlModel 1 3 4 0", "Update 0"}),
              Events("controller "));
    m_graphic->SetCameraControlModel(2, 2000, 3, 1, 4);
    EXPECT_EQ((TStrings{"SetModelSwitchAngles 7.85398 0.523599 0", "SetControlModel 2 3 4 2",
                        "Update 0"}),
              Events("controller "));
}

TEST_F(SGraphicCameraTest, PauseAndSeek)
{
    InitQuietly(0);
    m_graphic->PauseCamera();
    EXPECT_EQ(1, m_graphic->IsCameraPaused());
    m_graphic->GoOnMoveCamera();
    EXPECT_EQ(0, m_graphic->IsCameraPaused());
    EXPECT_EQ((TStrings{"SetMoveToPaused 1", "SetRotateToPaused 1", "SetMoveToPaused 0",
                        "SetRotateToPaused 0"}),
              Events("controller "));
    // Without a map the seek is dropped. With a map but no running action it goes to the
    // controller in seconds.
    m_graphic->SeekCamera(500);
    EXPECT_TRUE(Events("controller ").empty());
    TStandInMap* map = OpenLoaded("a");
    m_graphic->SeekCamera(500);
    EXPECT_EQ((TStrings{"Seek 0.5"}), Events("controller "));
    TFakeCameraAction* action = new TFakeCameraAction();
    map->m_running = action;
    // A running action takes the seek instead of the controller. SeekTo gets the fraction and the
    // seconds: 1 s of the action's 4 s is 0.25, and 9 s are clamped to the end, fraction 1 and 4
    // s. The curves are built before both seeks.
    m_graphic->SeekCamera(1000);
    m_graphic->SeekCamera(9000);
    EXPECT_EQ((TStrings{"BuildCurves", "SeekTo 0.25 1", "BuildCurves", "SeekTo 1 4"}),
              Events("action "));
    // The map lets go of the action before the test releases it, so the map is not left pointing
    // at a released object.
    map->m_running = nullptr;
    action->Release();
}

TEST_F(SGraphicCameraTest, ShakesAndTheShakeSwitch)
{
    InitQuietly(0);
    SShakeCameraProperty shake;
    shake.uDuration = 500;
    shake.Power = 20;
    shake.FreqPower = 30;
    shake.Fade = 50;
    m_graphic->ShakeCamera(shake);
    EXPECT_EQ((TStrings{"camera AddShake 3 3 3 9.88785 9.88785 9.88785 2 2 2 0 0 0 1 0.5 0.5"}),
              TGraphicEvents::Take());
    AddNode(4, "rock");
    SShakeNodeProperty nodeShake;
    nodeShake.uDuration = 250;
    nodeShake.Power = 7;
    nodeShake.FreqPower = 30;
    // The frequency power of 30 arrives as 3 on the three axes, the power of 7 is passed on
    // unscaled, and 250 ms become 0.25 s. Node 5 does not exist, so its shake leaves no event.
    m_graphic->ShakeNode(4, nodeShake);
    m_graphic->ShakeNode(5, nodeShake);
    EXPECT_EQ((TStrings{"node Shake rock 3 3 3 7 7 7 0.25 10"}), TGraphicEvents::Take());

    // Disabling lets a running shake finish and refuses new ones.
    m_graphic->SetCameraShakeEnable(0);
    m_graphic->ShakeCamera(shake);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    m_graphic->SetCameraShakeEnable(1);
    EXPECT_EQ((TStrings{"node ResetShakeStarted rock", "camera StopShake"}),
              TGraphicEvents::Take());
    // Enabling shakes that are already enabled stops the camera's shake again but does not repeat
    // the node reset seen after the disabled phase. Together with StopShakeCamera that makes two
    // StopShake events.
    m_graphic->SetCameraShakeEnable(1);
    m_graphic->StopShakeCamera();
    EXPECT_EQ((TStrings{"camera StopShake", "camera StopShake"}), TGraphicEvents::Take());
}

TEST_F(SGraphicCameraTest, CameraVectorTypesAsOneTable)
{
    InitQuietly(0);
    TFakeCamera* camera = Camera();
    camera->m_direction = {0.0f, 0.0f, 1.0f};
    camera->m_right = {1.0f, 0.0f, 0.0f};
    camera->m_up = {0.0f, 1.0f, 0.0f};
    // Yaw in logic units is the heading minus a quarter turn; a pitch up is negative. The
    // vertical axes have no heading of their own (-1: not checked).
    struct Case
    {
        int32_t type;
        int32_t yaw;
        int32_t pitch;
    };
    // Types 6 to 9 point halfway between two of the first four: type 6 is (49151 + 32767) / 2 =
    // 40959. Type 7 lies between 49151 and the full turn 65535, at 57343, because type 3's yaw of
    // 0 is also a full turn. Types 10 and 99 give the same result as type 0.
    const Case cases[] = {{0, 49151, 0},  {1, 16383, 0},  {2, 32767, 0},  {3, 0, 0},
                          {4, -1, 49151}, {5, -1, 16383}, {6, 40959, 0},  {7, 57343, 0},
                          {8, 24575, 0},  {9, 8191, 0},   {10, 49151, 0}, {99, 49151, 0}};
    for (const Case& c : cases)
    {
        SRotParameter out;
        const SRotParameter result = m_graphic->GetCameraVector(c.type, &out);
        if (c.yaw >= 0)
        {
            EXPECT_NEAR(c.yaw, out.nYaw, 1) << "type " << c.type;
        }
        EXPECT_NEAR(c.pitch, out.nPitch, 1) << "type " << c.type;
        EXPECT_EQ(0, out.nRoll);
        EXPECT_EQ(out.nYaw, result.nYaw);
    }
}

TEST_F(SGraphicCameraTest, RotationPositionViewAngleAndViewportQueries)
{
    InitQuietly(0);
    OpenLoaded("a");
    TFakeCamera* camera = Camera();
    SRotParameter rotation;
    rotation.nYaw = 1000;
    rotation.nPitch = 2000;
    camera->m_rotation = SLogicAngles::ToOrientation(rotation);
    SRotParameter out;
    // A roll of 77 is put in beforehand to show that the query overwrites it. Going through a
    // quaternion and back can leave the roll a hair below zero, which wraps to 65535 or 65534, so
    // these count as zero too.
    out.nRoll = 77;
    m_graphic->GetCameraRotation(&out);
    EXPECT_NEAR(1000, out.nYaw, 1);
    EXPECT_NEAR(2000, out.nPitch, 1);
    EXPECT_TRUE(out.nRoll == 0 || out.nRoll == 65535 || out.nRoll == 65534);

    camera->m_position = {11.0f, 23.0f, 28.0f};
    SPosParameter position;
    // The inverse of the placing conversion: x = 11 - 10, y = 30 - 28 and z = 23 - 20.
    m_graphic->GetCameraLogicPos(&position);
    EXPECT_EQ(1, position.nX);
    EXPECT_EQ(2, position.nY);
    EXPECT_EQ(3, position.nZ);

    camera->m_direction = {0.0f, 0.0f, 1.0f};
    camera->m_right = {1.0f, 0.0f, 0.0f};
    camera->m_up = {0.0f, 1.0f, 0.0f};
    SPosParameter a;
    SPosParameter right;
    right.nX = 10;
    SPosParameter above;
    above.nZ = 10;
    SPosParameter below;
    below.nZ = -10;
    SPosParameter left;
    left.nX = -10;
    // The angle is measured in the camera's view plane from its right axis, in degrees and with a
    // sign: up is 90, down is -90 and left is 180. Logic z is the height, which is why the targets
    // above and below differ in nZ.
    EXPECT_FLOAT_EQ(0.0f, m_graphic->GetViewAngleToTarget(a, right));
    EXPECT_FLOAT_EQ(90.0f, m_graphic->GetViewAngleToTarget(a, above));
    EXPECT_FLOAT_EQ(-90.0f, m_graphic->GetViewAngleToTarget(a, below));
    EXPECT_FLOAT_EQ(180.0f, m_graphic->GetViewAngleToTarget(a, left));

    int32_t width = 0;
    int32_t height = 0;
    m_graphic->GetViewportSize(&width, &height);
    EXPECT_EQ(64, width);
    EXPECT_EQ(48, height);
}

TEST_F(SGraphicCameraTest, ThreadedRecordSizes)
{
    InitQuietly(1);
    SPosParameter position;
    SRotParameter rotation;
    SShakeCameraProperty shake;
    SShakeNodeProperty nodeShake;
    uint8_t descriptor[264] = {};
    // Takes exactly one record from the queue, so a command must be followed by its own
    // expectation; a command that posted two records or none would shift all later sizes.
    auto expect = [this](uint32_t size, const char* name)
    { EXPECT_EQ(size, RunNextPosted()) << name; };
    m_graphic->SetViewFocus(1);
    expect(24, "SetViewFocus");
    m_graphic->SetViewDistance(1);
    expect(24, "SetViewDistance");
    m_graphic->ChangeViewDistance(1, 2);
    expect(24, "ChangeViewDistance");
    m_graphic->SetViewDistanceModel(1);
    expect(24, "SetViewDistanceModel");
    m_graphic->SetCurrentViewDistance(1, 2.0f);
    expect(24, "SetCurrentViewDistance");
    m_graphic->EnableViewFocusRotByCamera(1);
    expect(24, "EnableViewFocusRotByCamera");
    m_graphic->SetMouseControlSensitivity(1.0f);
    expect(24, "SetMouseControlSensitivity");
    m_graphic->ChangeViewRotationByAngle(1, 2, 3);
    expect(32, "ChangeViewRotationByAngle");
    m_graphic->YawCamera(1.0f, 2.0f);
    expect(24, "YawCamera");
    m_graphic->PitchCamera(1, 2.0f);
    expect(24, "PitchCamera");
    m_graphic->SetCameraPosition(position, "n");
    expect(96, "SetCameraPosition");
    m_graphic->SetCameraRotation(rotation, "n");
    expect(96, "SetCameraRotation");
    m_graphic->MoveCameraTo(position, 1);
    expect(32, "MoveCameraTo");
    m_graphic->RotCameraTo(rotation, 1);
    expect(32, "RotCameraTo");
    // The record's size follows the focus type: nothing beyond the bare 16 bytes for type 0, room
    // for the 264 descriptor bytes for type 1, and a position with its time for type 2. The sizes
    // here agree with 16 bytes plus the data, rounded up to 8: 16 + 264 + 4 = 284 gives 288.
    m_graphic->SetCameraFocus(0, nullptr, 1);
    expect(16, "SetCameraFocus 0");
    m_graphic->SetCameraFocus(1, descriptor, 1);
    expect(288, "SetCameraFocus 1");
    m_graphic->SetCameraFocus(2, &position, 1);
    expect(32, "SetCameraFocus 2");
    m_graphic->SeekCameraFocusInterpolation(1);
    expect(24, "SeekCameraFocusInterpolation");
    m_graphic->StopCameraInterpolation();
    expect(16, "StopCameraInterpolation");
    m_graphic->SetCameraControlModel(1, 2, 3, 0, 5);
    expect(40, "SetCameraControlModel");
    m_graphic->PauseCamera();
    expect(16, "PauseCamera");
    m_graphic->GoOnMoveCamera();
    expect(16, "GoOnMoveCamera");
    m_graphic->SeekCamera(1);
    expect(24, "SeekCamera");
    m_graphic->ShakeCamera(shake);
    expect(32, "ShakeCamera");
    m_graphic->ShakeNode(1, nodeShake);
    expect(32, "ShakeNode");
    m_graphic->StopShakeCamera();
    expect(16, "StopShakeCamera");
    m_graphic->SetCameraShakeEnable(1);
    expect(24, "SetCameraShakeEnable");
    // A size of 0 means that the queue is empty, so none of the commands above posted more than
    // its one record.
    EXPECT_EQ(0u, RunNextPosted());
}
} // namespace
