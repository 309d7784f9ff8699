/*
 * Drives SRepresentCamera, and the camera services the logic modules use, against a recorder
 * installed as the graphics facade in SLogicEnv. The recorder turns a facade call into a line of
 * text, so a test runs camera operations, takes the lines and compares them in order with the
 * expected ones. Taking the lines empties the recorder, which is why set-up calls are often taken
 * and thrown away before the step under test. Most checks come from tables of cases run in a loop.
 * The facade pointer, the services pointer and the test clock are shared by the whole process, so
 * a test that sets them has to put them back.
 */
#include "client/logic/movie/SRepresentCamera.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SRepresentCameraServices.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/movie/TSceneRecorder.h"

namespace
{
using Calls = std::vector<std::string>;

// Expected in the four follow cases that end in model 2 or 4; following a plain unit in model 1
// sends no limits.
const char* const OFFSET_LIMITS = "SetCameraCurveModelMaxOffsetAngle(1820, -3640, 5461, -5461)";

// A camera over a recording facade.
class SRepresentCameraTest : public ::testing::Test
{
protected:
    // The camera looks the facade up when an operation runs, not when it is built: tests clear
    // this pointer under a living camera and its answers change at once.
    void SetUp() override { SLogicEnv::Get().logicGraphic = &graphic; }
    // The recorder dies with the fixture right after this, so the global pointer must not keep its
    // address. The clock is given back as well, because the shake tests freeze it at a chosen time
    // for the whole process.
    void TearDown() override
    {
        SLogicEnv::Get().logicGraphic = nullptr;
        STimeClearTestClock();
    }

    // Swapping with an empty list both returns the recorded lines and clears the recorder, so the
    // next check sees just the calls made after this one.
    Calls TakeCalls()
    {
        Calls calls;
        calls.swap(graphic.Calls);
        return calls;
    }

    // Declared before the camera, so it is built first and destroyed last.
    TSceneRecorder graphic;
    SRepresentCamera camera;
};

// A curve gives model 4 with or without a unit, a unit alone gives model 1, and neither gives
// model 2. A null curve name counts the same as an empty one.
TEST_F(SRepresentCameraTest, FollowChoosesTheModelByCurveAndUnit)
{
    struct Case
    {
        // Printed when a check fails, since the loop would otherwise not tell which row broke.
        const char* what;
        int32_t unit;
        const char* curve;
        uint32_t model;
        int32_t target;
        Calls calls;
    };
    // The loop passes 10, 20 and 30 for every row, but they land differently. Models 1 and 4 send
    // (model, 10, 1, 20, 30), while model 2 sends (2, 10, 30, 0, 0) and drops the 20. With a curve
    // the view focus is cleared first and last, and unit 7 reaches the facade through
    // SetCameraFocus instead. The single key "k" is sent twice, as both ends of the curve, with a
    // time of 0.
    const Case cases[] = {
        {"no curve, no unit",
         -1,
         "",
         2,
         -1,
         {"SetCameraControlModel(2, 10, 30, 0, 0)", OFFSET_LIMITS}},
        {"null curve, no unit",
         -1,
         nullptr,
         2,
         -1,
         {"SetCameraControlModel(2, 10, 30, 0, 0)", OFFSET_LIMITS}},
        {"a unit", 7, "", 1, 7, {"SetViewFocus(7)", "SetCameraControlModel(1, 10, 1, 20, 30)"}},
        {"a curve and a unit",
         7,
         "c",
         4,
         7,
         {"SetViewFocus(-1)", "SetCameraControlModel(4, 10, 1, 20, 30)",
          "SetCameraFollowCurve(c, k, k, 0)", OFFSET_LIMITS, "SetCameraFocus(1, {7, 1, \"\"}, 10)",
          "SetViewFocus(-1)"}},
        {"a curve, no unit",
         -1,
         "c",
         4,
         -1,
         {"SetViewFocus(-1)", "SetCameraControlModel(4, 10, 1, 20, 30)",
          "SetCameraFollowCurve(c, k, k, 0)", OFFSET_LIMITS, "SetCameraFocus(0, null, 0)",
          "SetViewFocus(-1)"}},
    };
    for (const Case& c : cases)
    {
        // A new camera for each row, so the model and target left by one row cannot make the next
        // one pass.
        SRepresentCamera fresh;
        fresh.FollowId(c.unit, 10, 20, 30, c.curve, "k");
        EXPECT_EQ(TakeCalls(), c.calls) << c.what;
        EXPECT_EQ(fresh.GetControlModel(), c.model) << c.what;
        EXPECT_EQ(fresh.GetTarget(), c.target) << c.what;
    }
}

// The control model decides which facade call carries the unit. Models 2 and 4 put it into
// SetCameraFocus; model 1 sends -1 there and passes the unit to SetViewFocus. Models 1 and 4 send
// a SetViewFocus in both cases, model 2 in neither. For unit -1 the focus is cleared with (0,
// null, 0), so the time of 250 is not sent.
TEST_F(SRepresentCameraTest, TargetFocusesByTheControlModel)
{
    struct Case
    {
        int32_t model;
        int32_t unit;
        Calls calls;
    };
    const Case cases[] = {
        {4, 7, {"SetCameraFocus(1, {7, 1, \"\"}, 250)", "SetViewFocus(-1)"}},
        {2, 7, {"SetCameraFocus(1, {7, 1, \"\"}, 250)"}},
        {1, 7, {"SetCameraFocus(1, {-1, 1, \"\"}, 250)", "SetViewFocus(7)"}},
        {4, -1, {"SetCameraFocus(0, null, 0)", "SetViewFocus(-1)"}},
        {2, -1, {"SetCameraFocus(0, null, 0)"}},
        {1, -1, {"SetCameraFocus(0, null, 0)", "SetViewFocus(-1)"}},
    };
    for (const Case& c : cases)
    {
        camera.SetDefCtrlModel(c.model);
        // Choosing the model sends a SetCameraControlModel of its own, which is thrown away here
        // so that the rows list the calls of TargetId alone.
        TakeCalls();
        camera.TargetId(c.unit, 250);
        EXPECT_EQ(TakeCalls(), c.calls) << "model " << c.model << ", unit " << c.unit;
        EXPECT_EQ(camera.GetTarget(), c.unit);
    }
    // Stopping the focus in model 1 has the same effect as targeting unit -1 in the last row: the
    // same two calls, and a target of -1. A real target is set first so that the -1 has to come
    // from StopFocus.
    camera.SetDefCtrlModel(1);
    camera.TargetId(7, 250);
    TakeCalls();
    camera.StopFocus();
    EXPECT_EQ(TakeCalls(), (Calls{"SetCameraFocus(0, null, 0)", "SetViewFocus(-1)"}));
    EXPECT_EQ(camera.GetTarget(), -1);
}

// Follow and Target decide by whether the pointer is null, not by the unit's id. This unit has id
// -1, the same number that means no unit in FollowId and TargetId, yet it still selects model 1
// and focus kind 1.
TEST_F(SRepresentCameraTest, AUnitWithoutANodeStillCountsAsAUnit)
{
    SEffectUnit unit; // no node: represent id -1
    camera.Follow(&unit, 10, 20, 30, "", "");
    EXPECT_EQ(TakeCalls(), (Calls{"SetViewFocus(-1)", "SetCameraControlModel(1, 10, 1, 20, 30)"}));
    EXPECT_EQ(camera.GetControlModel(), 1u);

    // Besides checking the null unit, this leaves the camera in model 2, where Target sends no
    // SetViewFocus. The two Target calls below therefore give one line each.
    camera.Follow(nullptr, 10, 20, 30, "", "");
    EXPECT_EQ(camera.GetControlModel(), 2u);
    TakeCalls();
    camera.Target(&unit, 5);
    camera.Target(nullptr, 5);
    EXPECT_EQ(TakeCalls(),
              (Calls{"SetCameraFocus(1, {-1, 1, \"\"}, 5)", "SetCameraFocus(0, null, 0)"}));
}

// The limit is inclusive on the passing side: a second shake 299 ms after the first is dropped,
// one at 300 ms goes out. With force set the gap does not matter, even when it is 0.
TEST_F(SRepresentCameraTest, ShakesCloserThan300MsAreDroppedUnlessForced)
{
    struct Case
    {
        uint32_t gap;
        int32_t force;
        size_t shakes;
    };
    // Columns are the gap in ms, the force flag of the second shake and the number of shakes that
    // reach the facade. The first shake is sent unforced in every row, so 1 means that the second
    // was dropped.
    const Case cases[] = {{200, 0, 1}, {299, 0, 1}, {300, 0, 2}, {200, 1, 2}, {0, 1, 2}};
    SShakeCameraProperty shake;
    shake.uDuration = 500;
    shake.Power = 100;
    shake.FreqPower = 1000;
    shake.Fade = 20;
    for (const Case& c : cases)
    {
        // The clock goes back to 10000 for each row, so a camera kept from the row before would
        // remember a shake that is not in the past. A new one has no earlier shake to measure
        // from.
        SRepresentCamera fresh;
        STimeSetTestMilliSecondes(10000);
        fresh.ShakeScreen(0, shake);
        STimeAdvanceTestMilliSecondes(c.gap);
        fresh.ShakeScreen(c.force, shake);
        const Calls calls = TakeCalls();
        EXPECT_EQ(calls.size(), c.shakes) << "gap " << c.gap << ", force " << c.force;
        // The front line belongs to the first shake whatever the row, and it shows the order in
        // which the property is sent: duration, power, frequency power, fade.
        EXPECT_EQ(calls.front(), "ShakeCamera(500, 100, 1000, 20)");
    }
}

// A forced shake passes the gap check but still counts as the latest shake. If the gap were
// measured from the last unforced one, the third shake would pass at 500 ms and the count would be
// 3.
TEST_F(SRepresentCameraTest, AForcedShakeStartsTheGapAgain)
{
    SShakeCameraProperty shake;
    STimeSetTestMilliSecondes(10000);
    camera.ShakeScreen(0, shake);
    STimeAdvanceTestMilliSecondes(250);
    camera.ShakeScreen(1, shake);
    STimeAdvanceTestMilliSecondes(250);
    camera.ShakeScreen(0, shake); // 500 ms after the first, 250 after the forced one
    EXPECT_EQ(TakeCalls().size(), 2u);
}

// The values 1 to 14 are all different, so the text shows where each one goes. The triples 1 to 3
// and 7 to 9 are sent as they are, while 4, 5, 6 becomes {5, 6, 4} and 10, 11, 12 becomes {11, 12,
// 10}: the first value moves to the end. The second half of the array is sent before the first,
// and the thirteenth value goes ahead of both.
TEST_F(SRepresentCameraTest, CurveMoveWithNumbersTurnsTheRotationTriples)
{
    const int32_t n[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    camera.CurveMove("set", "act", n);
    // Differs from n in the last value only. With 14 the call ends in 1, 14; with 0 it ends in 0,
    // 0, so the flag before the value tells whether it is nonzero.
    int32_t once[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0};
    camera.CurveMove("set", "act", once);
    // An empty or null action name sends nothing, which is why four moves leave two lines.
    camera.CurveMove("set", "", n);
    camera.CurveMove("set", nullptr, n);
    EXPECT_EQ(TakeCalls(), (Calls{"PlayCameraAction(act, 0, 13, {7, 8, 9}, {11, 12, 10}, {1, 2, "
                                  "3}, {5, 6, 4}, 1, 14, set)",
                                  "PlayCameraAction(act, 0, 13, {7, 8, 9}, {11, 12, 10}, {1, 2, "
                                  "3}, {5, 6, 4}, 0, 0, set)"}));
}

// The time is given in milliseconds and sent in seconds as a fraction, so 1500 becomes 1.5; a
// whole-number division would give 1. An empty or null curve name sends nothing.
TEST_F(SRepresentCameraTest, CurveMoveWithNamesFollowsTheCurveInSeconds)
{
    camera.CurveMove("curve", "k1", "k2", 1500);
    camera.CurveMove("", "k1", "k2", 1500);
    camera.CurveMove(nullptr, "k1", "k2", 1500);
    EXPECT_EQ(TakeCalls(), (Calls{"SetCameraFollowCurve(curve, k1, k2, 1.5)"}));
}

// The recorder gives the same three answers for rotation and position. Three different numbers
// show that pitch, yaw and roll, and likewise x, y and z, take the first, second and third answer.
TEST_F(SRepresentCameraTest, GettersReadTheFacadesValuesInTheirOrder)
{
    graphic.Answer[0] = 11;
    graphic.Answer[1] = 22;
    graphic.Answer[2] = 33;
    EXPECT_EQ(camera.GetPitch(), 11);
    EXPECT_EQ(camera.GetYaw(), 22);
    EXPECT_EQ(camera.GetRol(), 33);
    EXPECT_EQ(camera.GetPosX(), 11);
    EXPECT_EQ(camera.GetPosY(), 22);
    EXPECT_EQ(camera.GetPosZ(), 33);
    // The distance is cut to a whole number, not rounded: 412.75 gives 412, where rounding would
    // give 413.
    graphic.ViewDistance = 412.75f;
    EXPECT_EQ(camera.GetViewDistance(), 412);

    // Without a facade the getters that return a value answer 0, although the recorder still holds
    // its answers.
    SLogicEnv::Get().logicGraphic = nullptr;
    EXPECT_EQ(camera.GetViewDistance(), 0);
    EXPECT_EQ(camera.GetYaw(), 0);
    EXPECT_EQ(camera.GetPosZ(), 0);
    // GetRot and GetPos behave differently from the getters above: they leave the caller's
    // variables as they were. The three values are packed into one number, 5 * 100 + 6 * 10 + 7 =
    // 567, so a change to any one of them shows.
    int32_t a = 5, b = 6, c = 7;
    camera.GetRot(&a, &b, &c);
    camera.GetPos(&a, &b, &c);
    EXPECT_EQ(a * 100 + b * 10 + c, 567) << "outs untouched without a facade";
}

// Operations that forward to one facade call each (or none), with their calls.
struct TForward
{
    const char* what;
    // Takes the camera as an argument rather than holding one, so the same table can run on new
    // cameras with a facade and on the fixture's camera without one.
    std::function<void(SRepresentCamera&)> op;
    // An empty list is a real expectation: the operation must send nothing.
    Calls calls;
};

// Builds the table anew for each caller. Two tests share it: one compares the calls row by row,
// the other runs all rows without a facade and expects silence. An operation added here is covered
// by both.
std::vector<TForward> ForwardCases()
{
    // The lambdas below capture these by value, because they run after this function has returned
    // and its locals are gone.
    const SPosParameter pos{1, 2, 3};
    const SRotParameter rot{4, 5, 6};
    // The three fields set here are the ones that appear in the recorded text.
    SShortDistanceMoveDesc shortMove;
    shortMove.Speed = 9;
    shortMove.MinLimitedTime = 250;
    shortMove.SrcPointPosition = SPosParameter{7, 8, 9};
    // Opposite directions share one facade call and differ in sign: Up(10, 200) sends (10, 0, 200)
    // and Down sends (-10, 0, 200), while turning uses the second argument. The touch versions
    // take no time and send a fixed one, 0 for up and down and 100 for turning; TurnBack adds
    // 1000. Some arguments do not reach the facade, such as the 9 of SetViewDistance and the "x"
    // of ChgFreeCtrlScale, whose other two are sent in swapped order.
    return {
        {"Forword", [](SRepresentCamera& c) { c.Forword(5); }, {"SetViewDistance(-5)"}},
        {"Backword", [](SRepresentCamera& c) { c.Backword(5); }, {"SetViewDistance(5)"}},
        {"Up",
         [](SRepresentCamera& c) { c.Up(10, 200); },
         {"ChangeViewRotationByAngle(10, 0, 200)"}},
        {"Down",
         [](SRepresentCamera& c) { c.Down(10, 200); },
         {"ChangeViewRotationByAngle(-10, 0, 200)"}},
        {"ClockWise",
         [](SRepresentCamera& c) { c.ClockWise(10, 200); },
         {"ChangeViewRotationByAngle(0, 10, 200)"}},
        {"CounterClockWise",
         [](SRepresentCamera& c) { c.CounterClockWise(10, 200); },
         {"ChangeViewRotationByAngle(0, -10, 200)"}},
        {"TouchUp",
         [](SRepresentCamera& c) { c.TouchUp(10); },
         {"ChangeViewRotationByAngle(10, 0, 0)"}},
        {"TouchDown",
         [](SRepresentCamera& c) { c.TouchDown(10); },
         {"ChangeViewRotationByAngle(-10, 0, 0)"}},
        {"TouchClockWise",
         [](SRepresentCamera& c) { c.TouchClockWise(10); },
         {"ChangeViewRotationByAngle(0, 10, 100)"}},
        {"TouchCounterClockWise",
         [](SRepresentCamera& c) { c.TouchCounterClockWise(10); },
         {"ChangeViewRotationByAngle(0, -10, 100)"}},
        {"TurnBack", [](SRepresentCamera& c) { c.TurnBack(180); }, {"YawCamera(180, 1000)"}},
        {"StopEffect", [](SRepresentCamera& c) { c.StopEffect(); }, {"StopCameraAction()"}},
        {"ClearFreeControlOffsetAngle",
         [](SRepresentCamera& c) { c.ClearFreeControlOffsetAngle(2.5f); },
         {"ClearFreeControlOffsetAngle(2.5)"}},
        {"SetPos",
         [](SRepresentCamera& c) { c.SetPos(1, 2, 3); },
         {"SetCameraPosition({1, 2, 3}, null)", "UseVolumeFogImmediately()"}},
        {"ChgPos",
         [](SRepresentCamera& c) { c.ChgPos(1, 2, 3, 40); },
         {"MoveCameraTo({1, 2, 3}, 40)"}},
        {"SetRot",
         [](SRepresentCamera& c) { c.SetRot(4, 5, 6); },
         {"SetCameraRotation({4, 5, 6}, null)"}},
        {"ChgRot",
         [](SRepresentCamera& c) { c.ChgRot(4, 5, 6, 40); },
         {"RotCameraTo({4, 5, 6}, 40)"}},
        {"Seek", [](SRepresentCamera& c) { c.Seek(70); }, {"SeekCamera(70)"}},
        {"FollowCurve",
         [pos, rot](SRepresentCamera& c) { c.FollowCurve("f", pos, rot, rot, rot, 3); },
         {"FollowCurve(f, {1, 2, 3}, {4, 5, 6}, {4, 5, 6}, {4, 5, 6}, 3)"}},
        {"FollowCurve without a name",
         [pos, rot](SRepresentCamera& c) { c.FollowCurve("", pos, rot, rot, rot, 3); },
         {}},
        {"ShortDistMove",
         [shortMove](SRepresentCamera& c) { c.ShortDistMove(shortMove); },
         {"ShortDistanceMove(9, 250, {7, 8, 9})"}},
        {"SetViewDistance",
         [](SRepresentCamera& c) { c.SetViewDistance(3.5f, 9); },
         {"SetCurrentViewDistance(0, 3.5)"}},
        {"ChangeViewDistance",
         [](SRepresentCamera& c) { c.ChangeViewDistance(8, 90); },
         {"ChangeViewDistance(8, 90)"}},
        {"SetViewFocus", [](SRepresentCamera& c) { c.SetViewFocus(12); }, {"SetViewFocus(12)"}},
        {"SetCtrlModel",
         [](SRepresentCamera& c) { c.SetCtrlModel(1, 2, 3, 4, 5); },
         {"SetCameraControlModel(1, 2, 3, 4, 5)"}},
        {"LoadCurve", [](SRepresentCamera& c) { c.LoadCurve("m", "s"); }, {"LoadMapCurve(m, s)"}},
        {"LoadCurve without a set", [](SRepresentCamera& c) { c.LoadCurve("m", ""); }, {}},
        {"ChgFreeCtrlScale",
         [](SRepresentCamera& c) { c.ChgFreeCtrlScale("x", 1.5f, 300); },
         {"ChangeFreeModeCurveScale(300, 1.5)"}},
        {"SetDefCtrlModel",
         [](SRepresentCamera& c) { c.SetDefCtrlModel(4); },
         {"SetCameraControlModel(4, 0, 1, 0, 1)"}},
        {"RestoreCtrlModel free",
         [](SRepresentCamera& c) { c.RestoreCtrlModel(1); },
         {"SetCameraControlModel(2, 0, 1, 0, 1)"}},
        {"ClearTarget", [](SRepresentCamera& c) { c.ClearTarget(); }, {"SetViewFocus(-1)"}},
        {"LockFocusPos",
         [](SRepresentCamera& c) { c.LockFocusPos(1, 2, 3, 40); },
         {"SetCameraFocus(2, {1, 2, 3}, 40)"}},
        {"LockFocusNode",
         [](SRepresentCamera& c) { c.LockFocusNode(9, 40, 3, "head"); },
         {"SetCameraFocus(1, {9, 3, \"head\"}, 40)"}},
        {"SeekFocus",
         [](SRepresentCamera& c) { c.SeekFocus(60); },
         {"SeekCameraFocusInterpolation(60)"}},
        {"ResetViewDistance",
         [](SRepresentCamera& c) { c.ResetViewDistance(); },
         {"SetCurrentViewDistance(1, 1)"}},
        {"StopInterpolation",
         [](SRepresentCamera& c) { c.StopInterpolation(); },
         {"StopCameraInterpolation()"}},
        {"SetCameraParam", [](SRepresentCamera& c) { c.SetCameraParam(3); }, {"SetPostEffect(3)"}},
    };
}

TEST_F(SRepresentCameraTest, EachOperationMakesItsFacadeCalls)
{
    for (const TForward& c : ForwardCases())
    {
        // Rows such as SetDefCtrlModel change the model that later operations work from, so
        // sharing one camera would make the result depend on the order of the table.
        SRepresentCamera fresh;
        c.op(fresh);
        EXPECT_EQ(TakeCalls(), c.calls) << c.what;
    }
}

// Runs everything on one camera with the facade gone. The stored model and target must keep their
// starting values too, so that the camera does not claim a state that the graphics side was not
// told about.
TEST_F(SRepresentCameraTest, WithoutAFacadeNothingIsSentOrChanged)
{
    SLogicEnv::Get().logicGraphic = nullptr;
    for (const TForward& c : ForwardCases())
        c.op(camera);
    SShakeCameraProperty shake;
    // Forced, so that the gap rule cannot be the reason for the silence.
    camera.ShakeScreen(1, shake);
    camera.FollowId(7, 1, 2, 3, "c", "k");
    camera.TargetId(7, 1);
    camera.ResetControlModel();
    const int32_t n[14] = {};
    camera.CurveMove("a", "b", n);
    camera.PlayFreeControlCurve("m", "a", 1, 1, {}, {}, {}, {}, 1, 2, 3, 1.0f, "s", "e");
    // The recorder is still alive, just not installed. A camera that had kept an old facade
    // pointer would leave lines in it.
    EXPECT_TRUE(graphic.Calls.empty());
    EXPECT_EQ(camera.GetControlModel(), 0u);
    EXPECT_EQ(camera.GetTarget(), -1);
}

// Four operations give three lines, since ResetControlModel stores model 2 without telling the
// facade. The new model is sent by the RestoreCtrlModel(0) that follows, which applies whatever is
// stored: 4 the first time, 2 the second.
TEST_F(SRepresentCameraTest, RestoreAppliesTheStoredModelAndResetStoresTheFreeOneSilently)
{
    camera.SetDefCtrlModel(4);
    camera.RestoreCtrlModel(0);
    camera.ResetControlModel();
    camera.RestoreCtrlModel(0);
    EXPECT_EQ(TakeCalls(),
              (Calls{"SetCameraControlModel(4, 0, 1, 0, 1)", "SetCameraControlModel(4, 0, 1, 0, 1)",
                     "SetCameraControlModel(2, 0, 1, 0, 1)"}));
    EXPECT_EQ(camera.GetControlModel(), 2u);
}

TEST_F(SRepresentCameraTest, FocusAndCurveNamesAreCutTo255Characters)
{
    // At 300 characters the name is 45 over the limit. Names that are too long are shortened and
    // still sent, not refused.
    const std::string longName(300, 'n');
    camera.LockFocusNode(9, 40, 3, longName.c_str());
    EXPECT_EQ(TakeCalls(),
              (Calls{"SetCameraFocus(1, {9, 3, \"" + std::string(255, 'n') + "\"}, 40)"}));

    // Playing a free curve first sends control model 2 with the curve's own time, here 800, and
    // then the curve. The first two names change places in the facade call, so the long one comes
    // second, and the 1 and 1.5 after the 800 are swapped as well. Both long names are cut, the
    // one at the front and the end routine.
    camera.PlayFreeControlCurve(longName.c_str(), "act", 0, 1, SPosParameter{1, 2, 3},
                                SRotParameter{4, 5, 6}, SPosParameter{7, 8, 9},
                                SRotParameter{10, 11, 12}, 1, 800, 1, 1.5f, "start",
                                longName.c_str());
    EXPECT_EQ(TakeCalls(),
              (Calls{"SetCameraControlModel(2, 800, 1, 0, 1)",
                     "PlayFreeControlCurve(act, " + std::string(255, 'n') +
                         ", 0, 1, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, 1, 800, 1.5, 1, "
                         "start, " +
                         std::string(255, 'n') + ")"}));
}

// The camera services of the logic modules over a camera of the test.
class SRepresentCameraServicesTest : public SRepresentCameraTest
{
protected:
    // The base set-up installs the recorder; the services pointer is added on top of it, and
    // TearDown undoes the two in reverse order.
    void SetUp() override
    {
        SRepresentCameraTest::SetUp();
        SLogicEnv::Get().representCameraServices = &services;
    }
    void TearDown() override
    {
        SLogicEnv::Get().representCameraServices = nullptr;
        SRepresentCameraTest::TearDown();
    }

    // The camera lives in the base class and so exists before this member is built. Calls through
    // the services act on that same camera, which lets a test check its state directly.
    SRepresentCameraServices services{camera};
};

// The turning calls of the services take no time and match the touch versions of the camera, so
// ClockWise(10) ends in 100 and Up(10) in 0. LoadCurve with an empty set name adds no line to the
// list.
TEST_F(SRepresentCameraServicesTest, TheModulesCallsMapOntoTheCamerasOperations)
{
    IRepresentCameraServices& s = SGetRepresentCameraServices();
    s.ClockWise(10);
    s.CounterClockWise(10);
    s.Up(10);
    s.Down(10);
    s.YawCamera(180, 1000.0f);
    s.SetDefCtrlModel(2);
    // Following a unit without a curve moves the camera from model 2 to model 1. That is why the
    // Target(-1, 0) below also sends SetViewFocus(-1), and why the model read at the end is 1.
    s.Follow(7, 0, 1, 0, "", "");
    s.Target(-1, 0);
    s.ChgFreeCtrlScale("circle", 300, 1.5f);
    s.LoadCurve("scene", "");
    s.CurveMove("c", "k1", "k2", 500);
    s.StopEffect();
    s.SetCameraParam(0);
    EXPECT_EQ(
        TakeCalls(),
        (Calls{"ChangeViewRotationByAngle(0, 10, 100)", "ChangeViewRotationByAngle(0, -10, 100)",
               "ChangeViewRotationByAngle(10, 0, 0)", "ChangeViewRotationByAngle(-10, 0, 0)",
               "YawCamera(180, 1000)", "SetCameraControlModel(2, 0, 1, 0, 1)", "SetViewFocus(7)",
               "SetCameraControlModel(1, 0, 1, 1, 0)", "SetCameraFocus(0, null, 0)",
               "SetViewFocus(-1)", "ChangeFreeModeCurveScale(300, 1.5)",
               "SetCameraFollowCurve(c, k1, k2, 0.5)", "StopCameraAction()", "SetPostEffect(0)"}));
    EXPECT_EQ(camera.GetControlModel(), 1u);
}

// The four vectors have different values, so the text proves their order: offset, rotation, focus
// position, focus rotation. The circle name is sent before the resource name. The 0, 1 after the
// names and the 1, 1 after the 800 come from values this test does not set.
TEST_F(SRepresentCameraServicesTest, ACurvePlayFillsTheDescriptorInItsOrder)
{
    SCameraCurvePlay play;
    play.resName = "res";
    play.circleName = "circle";
    play.offset = SLogicVectorBase{1, 2, 3};
    play.rotation = SLogicVectorBase{0, 90, 0};
    play.focusPos = SLogicVectorBase{100, 200, 300};
    play.focusRot = SLogicVectorBase{0, 45, 0};
    play.smooth = 1;
    play.ms = 800;
    play.routineName = "r";
    play.endRoutineName = "r";
    SGetRepresentCameraServices().PlayCurve(play);
    EXPECT_EQ(TakeCalls(), (Calls{"SetCameraControlModel(2, 800, 1, 0, 1)",
                                  "PlayFreeControlCurve(circle, res, 0, 1, {1, 2, 3}, {0, 90, 0}, "
                                  "{100, 200, 300}, {0, 45, 0}, 1, 800, 1, 1, r, r)"}));
}

TEST_F(SRepresentCameraServicesTest, RotationReadsZerosWithoutAFacade)
{
    graphic.Answer[0] = 11;
    graphic.Answer[1] = 22;
    graphic.Answer[2] = 33;
    // Starting at -1 shows that the first read writes all three. The second read then starts from
    // 11, 22 and 33, so its zeros must have been written: unlike the camera's own GetRot, the
    // services do not leave old values in place.
    int32_t a = -1, b = -1, c = -1;
    SGetRepresentCameraServices().GetRot(&a, &b, &c);
    EXPECT_EQ((std::vector<int32_t>{a, b, c}), (std::vector<int32_t>{11, 22, 33}));
    SLogicEnv::Get().logicGraphic = nullptr;
    SGetRepresentCameraServices().GetRot(&a, &b, &c);
    EXPECT_EQ((std::vector<int32_t>{a, b, c}), (std::vector<int32_t>{0, 0, 0}));
}

// Uses no fixture, because the fixture would set the services pointer itself and hide what the
// install does.
TEST(SRepresentCameraServicesInstall, InstallsTheOneScenesCameraAndUninstallsOnlyItself)
{
    SClientServices::InstallEngineSide(nullptr);
    EXPECT_EQ(&SGetRepresentCameraServices(), &SRepresentCameraServices::Get());
    SClientServices::UninstallEngineSide();
    EXPECT_EQ(SLogicEnv::Get().representCameraServices, nullptr);

    SRepresentCamera camera;
    SRepresentCameraServices other(camera);
    SClientServices::InstallEngineSide(nullptr);
    // Replaces the installed services between install and uninstall. The uninstall must clear the
    // pointer only while it still holds its own object, so this one has to survive.
    SLogicEnv::Get().representCameraServices = &other;
    SClientServices::UninstallEngineSide();
    EXPECT_EQ(&SGetRepresentCameraServices(), &other);
    // The object is local to this test, so its address must not stay in the global environment.
    SLogicEnv::Get().representCameraServices = nullptr;
}
} // namespace
