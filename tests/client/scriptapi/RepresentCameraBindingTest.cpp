/*
 * Drives the camera's script methods from Lua text and compares the calls that reach a recording
 * graphics facade, or the values that come back, with exact texts. Every test starts on a fresh
 * scene, so the control model and the target begin unset. Running a script adds to the record and
 * TakeCalls empties it, so a check sees what was sent since the previous one. The control model
 * and target are read from the C++ camera itself, as no registered script method returns them. One
 * test takes the facade away to show what the methods do without it.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentCamera.h"
#include "tests/client/scriptapi/TRepresentScriptTest.h"

namespace
{
// Follow sends this call after it chooses control model 2 or 4, but not after model 1.
const char* const OFFSET_LIMITS = "SetCameraCurveModelMaxOffsetAngle(1820, -3640, 5461, -5461)";

// The camera of a scene of the test's own (`c`, of scene `s`), so that no control model or
// target carries over from another test; two mesh units on nodes 300 (`u`) and 301 (`u2`).
class RepresentCameraBindingTest : public TRepresentScriptTest
{
protected:
    void SetUp() override
    {
        TRepresentScriptTest::SetUp();
        // The names are globals, so later chunks can use them, and s keeps the scene reachable
        // from Lua while its camera c is in use.
        Run("s = SRepresentScence() c = s:GetCamera() "
            "u = SMeshUnit() u:Create() u2 = SMeshUnit() u2:Create()");
        // Making the scene and units may send calls of its own; dropping them lets a test compare
        // against a complete list.
        TakeCalls();
    }

    // Reads the object behind the script's global c, so the checks look at the very camera the
    // bindings act on. The global still refers to it after the pop.
    const SRepresentCamera& Camera()
    {
        lua_getglobal(L, "c");
        const auto* camera = static_cast<const SRepresentCamera*>(tolua_tousertype(L, -1, 0));
        lua_pop(L, 1);
        EXPECT_NE(camera, nullptr);
        return *camera;
    }

    // The unsigned form makes the target comparable with node numbers; a camera without a target
    // reads as 4294967295.
    uint32_t TargetId() { return static_cast<uint32_t>(Camera().GetTarget()); }
};

// The order of registration is part of the check. CurveMove is listed twice because two forms
// share the name, and tolua++ tries the later one first and falls back to the earlier when the
// arguments do not fit.
TEST_F(RepresentCameraBindingTest, TheClassRegistersItsMethodsInOrder)
{
    const std::vector<std::string> expected = {"StopEffect",
                                               "Follow",
                                               "Target",
                                               "Forword",
                                               "Backword",
                                               "Up",
                                               "Down",
                                               "ClockWise",
                                               "CounterClockWise",
                                               "SetPos",
                                               "ChgPos",
                                               "CurveMove",
                                               "CurveMove",
                                               "SetRot",
                                               "ChgRot",
                                               "Seek",
                                               "LoadCurve",
                                               "ChgFreeCtrlScale",
                                               "GetYaw",
                                               "GetPitch",
                                               "GetRol",
                                               "GetPosX",
                                               "GetPosY",
                                               "GetPosZ",
                                               "SetCtrlModel",
                                               "SetViewDistance",
                                               "ChangeViewDistance",
                                               "GetViewDistance",
                                               "SetViewFocus",
                                               "ClearFreeControlOffsetAngle",
                                               "FollowCurve",
                                               "ShortDistMove"};
    EXPECT_EQ(Registrations("SRepresentCamera"), expected);

    // First of the representation classes, before the scene that holds it.
    const std::vector<std::string> classes = ClassOrder();
    const auto camera = std::find(classes.begin(), classes.end(), "SRepresentCamera");
    ASSERT_NE(camera, classes.end());
    // The element after the camera is read below, so the test stops here if there is none.
    ASSERT_NE(camera + 1, classes.end());
    EXPECT_EQ(*(camera - 1), "SVERSION");
    EXPECT_EQ(*(camera + 1), "SRepresentScence");

    // Scripts can neither make nor destroy a camera.
    ExpectAll({
        {"Names(SRepresentCamera)",
         "Backword ChangeViewDistance ChgFreeCtrlScale ChgPos ChgRot ClearFreeControlOffsetAngle "
         "ClockWise CounterClockWise CurveMove Down Follow FollowCurve Forword GetPitch GetPosX "
         "GetPosY GetPosZ GetRol GetViewDistance GetYaw LoadCurve Seek SetCtrlModel SetPos SetRot "
         "SetViewDistance SetViewFocus ShortDistMove StopEffect Target Up"},
        {"tolua.type(SGetGRepresentScence():GetCamera())", "SRepresentCamera"},
        {"tolua.type(c)", "SRepresentCamera"},
    });
}

// Follow picks the control model from its arguments: a unit alone gives 1, nil gives 2, and a
// curve name gives 4 with or without a unit. Target then acts according to the model in force, so
// the steps of this test depend on their order.
TEST_F(RepresentCameraBindingTest, FollowAndTargetChooseTheFocusByTheControlModel)
{
    // The 500, the second 1 and the final 0 are the defaults of the arguments left out, as the
    // last call of this test shows by replacing them with -1, 0 and 7.
    ExpectCalls("c:Follow(u)", {"SetViewFocus(300)", "SetCameraControlModel(1, 500, 1, 1, 0)"});
    EXPECT_EQ(Camera().GetControlModel(), 1u);
    EXPECT_EQ(TargetId(), 300u);
    // Under model 1 Target moves both the camera focus and the view focus. The focus record
    // carries -1 here, and node 301 travels in the second call.
    ExpectCalls("c:Target(u2)", {"SetCameraFocus(1, {-1, 1, \"\"}, 0)", "SetViewFocus(301)"});
    EXPECT_EQ(TargetId(), 301u);

    // Following nothing zeroes the last three numbers of the command and resets the target.
    ExpectCalls("c:Follow(nil)", {"SetCameraControlModel(2, 500, 0, 0, 0)", OFFSET_LIMITS});
    EXPECT_EQ(Camera().GetControlModel(), 2u);
    EXPECT_EQ(TargetId(), 4294967295u);
    // The free model moves the camera focus only.
    ExpectCalls("c:Target(u, 70)", {"SetCameraFocus(1, {300, 1, \"\"}, 70)"});
    // A nil unit sends no focus record at all, and the leading number drops from 1 to 0.
    ExpectCalls("c:Target(nil)", {"SetCameraFocus(0, null, 0)"});
    EXPECT_EQ(TargetId(), 4294967295u);

    // The fifth argument names the curve. The view focus is set to -1 both before the model
    // changes and after the focus is placed, while the unit still becomes the camera's target.
    ExpectCalls("c:Follow(u, 500, 1, 0, 'c')",
                {"SetViewFocus(-1)", "SetCameraControlModel(4, 500, 1, 1, 0)",
                 "SetCameraFollowCurve(c, , , 0)", OFFSET_LIMITS,
                 "SetCameraFocus(1, {300, 1, \"\"}, 500)", "SetViewFocus(-1)"});
    EXPECT_EQ(Camera().GetControlModel(), 4u);
    EXPECT_EQ(TargetId(), 300u);
    // Without a unit the curve model stays, but the focus is cleared. The sixth argument fills
    // both the second and third names of the curve command, and 2 and 3 land in the last two
    // places of the model command.
    ExpectCalls("c:Follow(nil, 20, 2, 3, 'c', 'k')",
                {"SetViewFocus(-1)", "SetCameraControlModel(4, 20, 1, 2, 3)",
                 "SetCameraFollowCurve(c, k, k, 0)", OFFSET_LIMITS, "SetCameraFocus(0, null, 0)",
                 "SetViewFocus(-1)"});

    // Unsigned values reach the facade with all their bits; negative ones become 0.
    ExpectCalls("c:Follow(u, 4294967295, -1, 7)",
                {"SetViewFocus(300)", "SetCameraControlModel(1, -1, 1, 0, 7)"});
}

// The form with three names and a time is tried first; arguments that do not fit it go to the form
// with a map, an action and up to fourteen numbers. The empty names tried here send nothing in
// either form.
TEST_F(RepresentCameraBindingTest, CurveMoveTriesThreeNamesFirst)
{
    // The script's time is divided by 1000 before it is sent, so 2500 arrives as 2.5.
    ExpectCalls("c:CurveMove('a', 'b', 'c', 2500)", {"SetCameraFollowCurve(a, b, c, 2.5)"});
    ExpectCalls("c:CurveMove('', 'b', 'c', 2500)", {});
    ExpectCalls("c:CurveMove('map', '')", {});
    ExpectCalls("c:CurveMove('map', 'act')",
                {"PlayCameraAction(act, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, "
                 "map)"});
    // Frames (x, y, z, roll, pitch, yaw): the second is handed first, the rotations as
    // (pitch, yaw, roll).
    ExpectCalls("c:CurveMove('map', 'act', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14)",
                {"PlayCameraAction(act, 0, 13, {7, 8, 9}, {11, 12, 10}, {1, 2, 3}, {5, 6, 4}, 1, "
                 "14, map)"});
    // Three numbers fill only the position of the first frame, which the command carries after the
    // second frame; the rest stays 0.
    ExpectCalls("c:CurveMove('map', 'act', 1, 2, 3)",
                {"PlayCameraAction(act, 0, 0, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, 0, 0, "
                 "map)"});
    // Two names and two numbers pass the checks of the three-name form (a number is a text).
    ExpectCalls("c:CurveMove('map', 'act', 1, 2)", {"SetCameraFollowCurve(map, act, 1, 0.002)"});
    // One name fits neither form, and fifteen numbers are one more than the longer form takes.
    ExpectErrors({
        {"c:CurveMove('map')", "error in function 'CurveMove'."},
        {"c:CurveMove('map', 'act', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)",
         "error in function 'CurveMove'."},
    });
}

// Scripts give roll, pitch, yaw while the facade takes pitch, yaw, roll, so SetRot(10, 20, 30)
// must arrive as {20, 30, 10} and the getters must undo the same shift.
TEST_F(RepresentCameraBindingTest, RotationsGoAsRollPitchYawAndComeBackSo)
{
    ExpectCalls("c:SetRot(10, 20, 30)", {"SetCameraRotation({20, 30, 10}, null)"});
    // Applied: the facade's camera now answers the record it was given.
    graphic.Answer[0] = 20, graphic.Answer[1] = 30, graphic.Answer[2] = 10;
    // Pitch comes from slot 0, yaw from slot 1 and roll from slot 2, so asking for roll, pitch,
    // yaw gives the script's own order again.
    EXPECT_EQ(Eval("c:GetRol() .. ' ' .. c:GetPitch() .. ' ' .. c:GetYaw()"), "10 20 30");
    // The time is optional and is sent as 0 when left out.
    ExpectCalls("c:ChgRot(10, 20, 30) c:ChgRot(1, 2, 3, 40)",
                {"RotCameraTo({20, 30, 10}, 0)", "RotCameraTo({2, 3, 1}, 40)"});

    // Opposite turns of the opposite method give the same command.
    ExpectCalls("c:Up(90, 40) c:Down(-90, 40)",
                {"ChangeViewRotationByAngle(90, 0, 40)", "ChangeViewRotationByAngle(90, 0, 40)"});
    // These turns fill the second number. ClockWise keeps the sign and CounterClockWise negates
    // it, so -90 and 90 both arrive as -90.
    ExpectCalls("c:ClockWise(-90, 40) c:CounterClockWise(90, 40)",
                {"ChangeViewRotationByAngle(0, -90, 40)", "ChangeViewRotationByAngle(0, -90, 40)"});
    // The curve's name plays no part.
    ExpectCalls("c:ChgFreeCtrlScale('x', 1.5) c:ChgFreeCtrlScale('y', 1.5)",
                {"ChangeFreeModeCurveScale(0, 1.5)", "ChangeFreeModeCurveScale(0, 1.5)"});
}

// Each entry runs against an emptied record, so its text is the full list of what that code sent;
// an empty text means nothing reached the facade.
TEST_F(RepresentCameraBindingTest, EachMethodSendsItsCommand)
{
    // The numbers differ from one another, so a swapped field or record would show in the sent
    // text.
    Run("p1 = SPosParameter() p1.nX, p1.nY, p1.nZ = 1, 2, 3 "
        "p2 = SPosParameter() p2.nX, p2.nY, p2.nZ = 4, 5, 6 "
        "p3 = SPosParameter() p3.nX, p3.nY, p3.nZ = 7, 8, 9 "
        "r = SRotParameter() r.nPitch, r.nYaw, r.nRoll = 10, 11, 12 "
        "d = SShortDistanceMoveDesc() d.Speed = 9 d.MinLimitedTime = 250 "
        "d.SrcPointPosition = p3");
    // Forword and Backword share one command and differ by sign. SetViewDistance sends 2.5 but not
    // its second argument. A nil record or an empty name passes the argument checks and then sends
    // nothing.
    const Cases cases = {
        {"c:StopEffect()", "StopCameraAction()"},
        {"c:Forword(5)", "SetViewDistance(-5)"},
        {"c:Backword(5)", "SetViewDistance(5)"},
        {"c:SetPos(1, 2, 3)", "SetCameraPosition({1, 2, 3}, null) UseVolumeFogImmediately()"},
        {"c:ChgPos(1, 2, 3)", "MoveCameraTo({1, 2, 3}, 0)"},
        {"c:ChgPos(1, 2, 3, 40)", "MoveCameraTo({1, 2, 3}, 40)"},
        {"c:Seek()", "SeekCamera(0)"},
        {"c:Seek(70)", "SeekCamera(70)"},
        {"c:LoadCurve('m', 's')", "LoadMapCurve(m, s)"},
        {"c:LoadCurve('m', '')", ""},
        {"c:ChgFreeCtrlScale('x', 0.5, 300)", "ChangeFreeModeCurveScale(300, 0.5)"},
        {"c:SetCtrlModel(3, 9)", "SetCameraControlModel(3, 9, 1, 0, 0)"},
        {"c:SetCtrlModel(3, -9, 4, 5, 6)", "SetCameraControlModel(3, -9, 4, 5, 6)"},
        {"c:SetViewDistance(2.5, 7)", "SetCurrentViewDistance(0, 2.5)"},
        {"c:ChangeViewDistance(8, -90)", "ChangeViewDistance(8, -90)"},
        {"c:SetViewFocus(301)", "SetViewFocus(301)"},
        {"c:SetViewFocus(4294967295)", "SetViewFocus(-1)"},
        {"c:ClearFreeControlOffsetAngle(1.5)", "ClearFreeControlOffsetAngle(1.5)"},
        {"c:FollowCurve('f', p1, p2, p3, r, 3)",
         "FollowCurve(f, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, 3)"},
        {"c:FollowCurve('', p1, p2, p3, r, 3)", ""},
        {"c:FollowCurve('f', p1, nil, p3, r, 3)", ""},
        {"c:FollowCurve('f', p1, p2, p3, nil, 3)", ""},
        {"c:ShortDistMove(d)", "ShortDistanceMove(9, 250, {7, 8, 9})"},
        {"c:ShortDistMove(nil)", ""},
    };
    for (const auto& [code, sent] : cases)
    {
        // Drops what the script above or the entry before has left.
        TakeCalls();
        Run(code);
        std::string joined;
        // One line may send several calls, as SetPos does; joining them checks their order too.
        for (const std::string& call : TakeCalls())
            joined += (joined.empty() ? "" : " ") + call;
        EXPECT_EQ(joined, sent) << code;
    }
    // Setting a control model does not change the one Follow chose.
    Run("c:Follow(u) c:SetCtrlModel(2, 0)");
    EXPECT_EQ(Camera().GetControlModel(), 1u);
}

// The first half has a facade that answers; the second has none, where getters must give 0 and
// commands must leave the camera as it was.
TEST_F(RepresentCameraBindingTest, GettersReadTheFacadeAndAnswerZeroWithoutIt)
{
    // One array answers both the rotation and the position queries, so both read 11 22 33.
    graphic.Answer[0] = 11, graphic.Answer[1] = 22, graphic.Answer[2] = 33;
    graphic.ViewDistance = 300.0f; // what the facade answers while it has no camera controller
    ExpectAll({
        {"c:GetPitch() .. ' ' .. c:GetYaw() .. ' ' .. c:GetRol()", "11 22 33"},
        {"c:GetPosX() .. ' ' .. c:GetPosY() .. ' ' .. c:GetPosZ()", "11 22 33"},
        {"select('#', c:GetYaw())", "1"},
        {"c:GetViewDistance()", "300"},
    });
    // The distance is cut toward zero for the script, so -412.75 gives -412 and not -413.
    graphic.ViewDistance = -412.75f;
    EXPECT_EQ(Eval("c:GetViewDistance()"), "-412");
    TakeCalls();

    SLogicEnv::Get().logicGraphic = nullptr;
    ExpectAll({
        {"c:GetPitch() .. c:GetYaw() .. c:GetRol()", "000"},
        {"c:GetPosX() .. c:GetPosY() .. c:GetPosZ()", "000"},
        {"c:GetViewDistance()", "0"},
    });
    // These must run without a facade and must not be remembered either: Follow(u) leaves the
    // control model at 0, and Target(u2) leaves the target unset.
    Run("c:Follow(u) c:Target(u2) c:SetRot(1, 2, 3) c:CurveMove('m', 'a') "
        "c:CurveMove('a', 'b', 'c', 1) c:SetPos(1, 2, 3) c:Up(1, 2) c:ShortDistMove(nil)");
    // The environment is shared, so the pointer is put back as soon as the script has run.
    SLogicEnv::Get().logicGraphic = &graphic;
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_EQ(Camera().GetControlModel(), 0u);
    EXPECT_EQ(TargetId(), 4294967295u);
}

// Two failures are told apart. tolua++ lets nil pass as an object, so a nil self is reported by
// the method as invalid, while a wrong type or number of arguments is refused by the checks before
// it.
TEST_F(RepresentCameraBindingTest, ArgumentErrorsNameTheScriptMethod)
{
    // Record classes are not interchangeable: an SRotParameter in place of an SPosParameter is
    // refused, though both hold three numbers.
    ExpectErrors({
        {"SRepresentCamera.SetRot(nil, 1, 2, 3)", "invalid 'self' in function 'SetRot'"},
        {"SRepresentCamera.CurveMove(nil, 'a', 'b')", "invalid 'self' in function 'CurveMove'"},
        {"SRepresentCamera.CurveMove(nil, 'a', 'b', 'c', 1)",
         "invalid 'self' in function 'CurveMove'"},
        {"SRepresentCamera.FollowCurve(nil, 'f', nil, nil, nil, nil, 1)",
         "invalid 'self' in function 'FollowCurve'"},
        {"SRepresentCamera.GetYaw(nil)", "invalid 'self' in function 'GetYaw'"},
        {"c:SetRot(1, 2)", "error in function 'SetRot'."},
        {"c:GetYaw(1)", "error in function 'GetYaw'."},
        {"c:Follow(5)", "error in function 'Follow'."},
        {"c:Follow(SPosParameter())", "error in function 'Follow'."},
        {"c:Target(u, 'soon')", "error in function 'Target'."},
        {"c:FollowCurve('f', SRotParameter(), SPosParameter(), SPosParameter(), SRotParameter(), "
         "3)",
         "error in function 'FollowCurve'."},
        {"c:ShortDistMove(SPosParameter())", "error in function 'ShortDistMove'."},
        {"c:SetViewDistance(1)", "error in function 'SetViewDistance'."},
        {"c:Up(true, 1)", "error in function 'Up'."},
    });
    // A refused call must stop before anything is sent.
    EXPECT_EQ(TakeCalls(), Calls{});
}
} // namespace
