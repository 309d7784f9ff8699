/*
 * Drives mesh units from Lua and checks what reaches the graphics facade, whose calls are recorded
 * as text such as "StopSceneNodeAction(300, walk, 0)". The fixture makes one unit and empties the
 * record; after that a test runs a snippet and compares the calls it caused, or evaluates an
 * expression and compares its text. The unit remembers the action on each body half, its rates and
 * its last rotations, and this decides whether a later call is sent at all. Snippets within a test
 * therefore build on one another and can't be reordered freely.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SMeshUnit.h"
#include "client/logic/movie/SRepresentRecords.h"
#include "client/logic/movie/SRepresentUnitMap.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/scriptapi/TRepresentScriptTest.h"

namespace
{
// A mesh unit `u` on node 300 and the declared values scripts receive from the engine:
// `seekKind` (a control-action seek, 3), `frameKind` (a frame seek, 2) and `userData`
// (type 6, user index 9).
class MeshUnitBindingTest : public TRepresentScriptTest
{
protected:
    void SetUp() override
    {
        TRepresentScriptTest::SetUp();
        m_userData.type = 6;
        m_userData.userIndex = 9;
        // The kinds go to Lua as typed objects because the bindings refuse plain numbers in their
        // place: SeekActFrame('run', 2, 10) is an error, while the same call with frameKind is
        // sent.
        SToluaPushUserType(L, &m_seekKind, "SActionControlSeekType");
        lua_setglobal(L, "seekKind");
        SToluaPushUserType(L, &m_frameKind, "SSeekFrameType");
        lua_setglobal(L, "frameKind");
        SToluaPushUserType(L, &m_userData, "SRepresentUserData");
        lua_setglobal(L, "userData");
        Run("u = SMeshUnit()");
        // Stops the setup if there is no node, since the expected calls in the tests name node
        // 300.
        ASSERT_EQ(Eval("u:Create()"), "1");
        // Drops the calls made by Create, so that a test's first comparison sees just its own.
        TakeCalls();
    }

    // Appears as the 3 in "SeekControlAction(300, run, 100, 3, 5)".
    int32_t m_seekKind = 3;
    // Appears as the 2 in "SeekActionByFrame(300, run, 10, 2, 0)".
    int32_t m_frameKind = 2;
    // A unit created with this record answers 6 to GetType and 9 to GetUserIndex.
    SRepresentUserData m_userData;
};

TEST_F(MeshUnitBindingTest, TheClassRegistersItsConstantsAndMethodsInOrder)
{
    // StopAction and IsActionDone are listed twice because each is registered once for each of its
    // two argument forms. Spellings such as Destory, Dettach and EnalbeActLoop are the names
    // scripts call, so they have to match letter for letter.
    const std::vector<std::string> expected = {"action_upper",
                                               "action_bottom",
                                               "action_num",
                                               "new",
                                               "new_local",
                                               ".call",
                                               "delete",
                                               "Create",
                                               "Destory",
                                               "ResetRes",
                                               "ExportResetRes",
                                               "ExportSetAction",
                                               "StopAction",
                                               "StopAction",
                                               "SetActionRate",
                                               "SetActionDeltaRate",
                                               "ChgBodyRotation",
                                               "ForceBodyRotation",
                                               "SetBodyRotation",
                                               "ExportSetBodyRotation",
                                               "EnableMoveRPCtrl",
                                               "GetActionPartName",
                                               "IsActionRestoreDir",
                                               "DettachFrom",
                                               "ResetExtendH",
                                               "IsActionDone",
                                               "IsActionDone",
                                               "IsActionPlayed",
                                               "IsCurActionMixing",
                                               "SeekCtrlAction",
                                               "SetActionMoveType",
                                               "EndActionLooping",
                                               "EnalbeActLoop",
                                               "IsActLooping",
                                               "SetRotation",
                                               "ChgRotation",
                                               "Attach",
                                               "Dettach",
                                               "PlayAttachedEF",
                                               "StopAttachedEF",
                                               "SeekAttachedEF",
                                               "ChgAttachedEFRot",
                                               "CoverBeatEF",
                                               "ResetAlpha",
                                               "EnableCommonTrigger",
                                               "EnableCallbackTrigger",
                                               "EnableCameraShake",
                                               "ShowHitEF",
                                               "SeekActFrame"};
    EXPECT_EQ(Registrations("SMeshUnit"), expected);

    // Between the unit kind it extends and the effect units.
    const std::vector<std::string> classes = ClassOrder();
    const auto mesh = std::find(classes.begin(), classes.end(), "SMeshUnit");
    ASSERT_NE(mesh, classes.end());
    // The entry after the class is read below, which would be invalid if SMeshUnit came last.
    ASSERT_NE(mesh + 1, classes.end());
    EXPECT_EQ(*(mesh - 1), "SRepresentUnit");
    EXPECT_EQ(*(mesh + 1), "SEffectUnit");

    // The joined constants read 0, 1 and 2: the two body halves and their number. GetRepresentID
    // works on a unit although rawget, which ignores metatables, finds no such entry in the
    // SMeshUnit table; this shows that it is inherited rather than registered a second time.
    ExpectAll({
        {"SMeshUnit.action_upper .. SMeshUnit.action_bottom .. SMeshUnit.action_num", "012"},
        {"tolua.type(u)", "SMeshUnit"},
        // The functions of the unit kind it extends.
        {"u:GetRepresentID() .. ' ' .. u:IsValid() .. ' ' .. u:GetPickFlag()", "300 1 0"},
        {"rawget(SMeshUnit, 'GetRepresentID')", "nil"},
    });
}

// Follows a unit's node from creation through replacement and failure to release, together with
// its entry in the unit map.
TEST_F(MeshUnitBindingTest, CreateMakesAnAnimatedNodeWithTheUsersData)
{
    Run("v = SMeshUnit:new()");
    // A unit without a node counts as done, and its id is 4294967295, which is -1 read as an
    // unsigned 32-bit number.
    EXPECT_EQ(Eval("v:IsActionDone() .. ' ' .. v:GetRepresentID()"), "1 4294967295");
    ExpectCalls("v:Create(7, userData, 0)",
                {"CreateAnimation(0)", "SetSceneNodePickFlags(301, 7)"});
    EXPECT_EQ(Eval("v:GetType() .. ' ' .. v:GetUserIndex() .. ' ' .. v:GetPickFlag()"), "6 9 7");
    EXPECT_NE(SRepresentUnitMap::Find(301), nullptr);

    // Again: the node held before goes first; nil data is type and index 0.
    TakeCalls();
    EXPECT_EQ(Eval("v:Create(0, nil)"), "1");
    // The order counts: the old node loses its collision data before it is destroyed, and both
    // happen before the new node is made. CreateAnimation gets 1 here because the third argument
    // was left out; the 0 given above was passed on.
    EXPECT_EQ(TakeCalls(),
              (Calls{"ResetSceneNodeCollision(301, null, null)", "DestroySceneNode(301)",
                     "CreateAnimation(1)", "SetSceneNodePickFlags(302, 0)"}));
    EXPECT_EQ(Eval("v:GetType() .. v:GetUserIndex()"), "00");

    // Create answers 0 both when the facade yields no node and when there is no facade to ask.
    graphic.NextAnimation = -1;
    EXPECT_EQ(Eval("v:Create()"), "0");
    SLogicEnv::Get().logicGraphic = nullptr;
    EXPECT_EQ(Eval("SMeshUnit():Create()"), "0");
    // The facade has to be back before the units below are deleted, since they return their nodes
    // through it.
    SLogicEnv::Get().logicGraphic = &graphic;

    // delete and collection give the node back and leave the unit map.
    Run("v:delete() v = nil");
    graphic.NextAnimation = 303;
    // A unit made by calling the class belongs to the Lua collector, unlike v, which came from new
    // and needed delete. Clearing t drops the last reference, so the full collection releases node
    // 303.
    ExpectCalls("local t = SMeshUnit() t:Create() t = nil collectgarbage('collect')",
                {"CreateAnimation(1)", "SetSceneNodePickFlags(303, 0)",
                 "ResetSceneNodeCollision(303, null, null)", "DestroySceneNode(303)"});
    EXPECT_EQ(SRepresentUnitMap::Find(303), nullptr);
    // Unit u is still alive, so its entry must have survived the removal of the others.
    EXPECT_NE(SRepresentUnitMap::Find(300), nullptr);
}

TEST_F(MeshUnitBindingTest, ActionsPlayOnTheWholeBodyUntilTheyEnd)
{
    // Without arguments ResetRes sends nothing, whereas ExportResetRes sends an empty resource
    // name.
    ExpectCalls("u:ResetRes()", {});
    ExpectCalls("u:ExportResetRes()", {"SetAnimationRes(300, )"});
    ExpectCalls("u:ResetRes(2, 'hero') u:ExportResetRes(0, 'hero2')",
                {"SetAnimationRes(300, hero)", "SetAnimationRes(300, hero2)"});
    EXPECT_EQ(Eval("u:IsActionDone()"), "1");

    Run("u:ExportSetAction('run')");
    // The calls are taken out for separate checks because the end of the play call is not
    // compared; rfind with position 0 tests the beginning of the text.
    const Calls calls = TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("PlaySceneNodeAction(300, run, 1, 0, 2, 1, 0, ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "SetTriggerProperty(300, 3, end, 300, run)");
    // An action that isn't playing counts as done, and so does run when asked for in slot 5, which
    // is no body half. For GetActionPartName 0 and 1 are the halves and 2 stands for the whole
    // body; 3 and -1 give nil. Mixing is 0 because both halves play the same action.
    ExpectAll({
        {"u:IsActionDone()", "0"},
        {"u:IsActionDone('run')", "0"},
        {"u:IsActionDone('run', 5)", "1"},
        {"u:IsActionDone('walk')", "1"},
        {"u:IsActionDone('')", "1"},
        {"u:IsActionPlayed('run') .. u:IsActionPlayed('walk')", "10"},
        {"u:IsCurActionMixing()", "0"},
        {"u:GetActionPartName(0) .. ' ' .. u:GetActionPartName(1)", "run run"},
        {"u:GetActionPartName(2) == u:GetActionPartName(0)", "true"},
        {"u:GetActionPartName(3)", "nil"},
        {"u:GetActionPartName(-1)", "nil"},
        {"u:IsActLooping('run') .. u:IsActLooping('walk')", "10"},
    });

    // Once: not looping; the loop flag follows EnalbeActLoop.
    Run("u:ExportSetAction('jump', 0, 2)");
    EXPECT_EQ(Eval("u:IsActLooping('jump')"), "0");
    // Jump has replaced run on both halves, so the request for run is dropped and a single call
    // goes out.
    ExpectCalls("u:EnalbeActLoop('jump', 1) u:EnalbeActLoop('run', 1)",
                {"EnableSceneNodeActionLoop(300, jump, 1)"});
    EXPECT_EQ(Eval("u:IsActLooping('jump')"), "1");

    // The facade reports the end: both halves are free again.
    graphic.EndAction(300, "jump");
    // The brackets make the empty action name visible in the compared text.
    EXPECT_EQ(Eval("u:IsActionDone() .. ' [' .. u:GetActionPartName(2) .. ']'"), "1 []");
}

// The slot form takes a slot and a flag. While walk plays on both halves, a flag of 1 sends
// nothing, but 0 sends the stop. As walk is one action on the node, stopping it through slot 0
// frees the other half too.
TEST_F(MeshUnitBindingTest, StopActionByNameOrBySlot)
{
    Run("u:ExportSetAction('walk')");
    TakeCalls();
    // Both halves play the same action.
    ExpectCalls("u:StopAction(0, 1) u:StopAction(1, 1)", {});
    // Slots other than the two halves stop nothing.
    ExpectCalls("u:StopAction(5, 0) u:StopAction(-1, 0) u:StopAction(2, 0) "
                "u:StopAction(4294967295, 0)",
                {});
    // The refused calls, including slot 4294967295, have left both halves as they were.
    EXPECT_EQ(Eval("u:GetActionPartName(0) .. u:GetActionPartName(1)"), "walkwalk");
    // A name stops that action, played or not.
    ExpectCalls("u:StopAction('run')", {"StopSceneNodeAction(300, run, 0)"});
    // The stop for run was sent, yet walk goes on, so the unit is still busy.
    EXPECT_EQ(Eval("u:IsActionDone()"), "0");
    ExpectCalls("u:StopAction(0, 0)", {"StopSceneNodeAction(300, walk, 0)"});
    EXPECT_EQ(Eval("u:IsActionDone()"), "1");
    ExpectCalls("u:StopAction('')", {});

    // A string of digits is a name; nil is the name form's null.
    Run("u:ExportSetAction('5')");
    // Lua would readily convert '5' to a number. Taken as a slot it would stop nothing, as slot 5
    // did above, so the recorded call proves that the name form was chosen.
    ExpectCalls("u:StopAction('5')", {"StopSceneNodeAction(300, 5, 0)"});
    ExpectCalls("u:StopAction(nil)", {});
}

TEST_F(MeshUnitBindingTest, BodyRotationsLimitThePitch)
{
    // The pitch may go up to 5461 or start from 60075; the two limits add up to 65536. A value in
    // between moves to one of them, with the split at 32768: 32767 becomes 5461 and 32768 becomes
    // 60075. Limits themselves and the negative -100 pass unchanged.
    const Cases pitches = {
        {"6000", "5461"},   {"40000", "60075"}, {"-100", "-100"},
        {"5461", "5461"},   {"60075", "60075"}, {"5462", "5461"},
        {"60074", "60075"}, {"32767", "5461"},  {"32768", "60075"},
    };
    for (const auto& [given, sent] : pitches)
    {
        // The pitch is the third argument in Lua but comes first in the recorded triple.
        ExpectCalls("u:SetBodyRotation(0, 0, " + given + ", 0)",
                    {"SetSceneNodeActionRotation(300, {" + sent + ", 0, 0}, 0, 7)"});
    }
    // The angles 1, 2, 3 are recorded as {2, 1, 3}: the first two change places. The last number
    // is the mask, 2 as given in the first call and 7 where it is left out.
    ExpectCalls("u:SetBodyRotation(1, 1, 2, 3, 2) u:ExportSetBodyRotation(2, 4, 5, 6)",
                {"SetSceneNodeActionRotation(300, {2, 1, 3}, 1, 2)",
                 "SetSceneNodeActionRotation(300, {5, 4, 6}, 2, 7)"});
    // Two results come back, the answer and then the number that was asked about, which is why
    // they are gathered in a table.
    EXPECT_EQ(Eval("table.concat({u:IsActionRestoreDir(4)}, ' ')"), "1 4");
    EXPECT_EQ(Eval("table.concat({u:IsActionRestoreDir(5)}, ' ')"), "0 5");

    // A change is sent only when a masked angle differs from the one recorded.
    ExpectCalls("u:ChgBodyRotation(2, 4, 5, 6) u:ChgBodyRotation(2, 4, 5, 9, 50, 3)", {});
    // In the silent calls above, the angle 9 differed from the recorded 6, but mask 3 left it out.
    // Here the pitch differs from the recorded 5, and it is sent already limited, with the default
    // 200 in the place where 50 stood before.
    ExpectCalls("u:ChgBodyRotation(2, 4, 40000, 6)",
                {"ChangeSceneNodeActionRotation(300, {60075, 4, 6}, 200, 2, 7)"});
    // Forcing sends the plain rotation first and then the forced one for the same part and angles.
    ExpectCalls("u:ForceBodyRotation(1, 7, 8, 9)",
                {"SetSceneNodeActionRotation(300, {8, 7, 9}, 1, 7)",
                 "ForceNodeRotation(300, 1, {8, 7, 9}, 200)"});

    // The unit's own rotation turns the whole body's actions, not the node.
    ExpectCalls("u:SetRotation(1, 6000, 3)",
                {"SetSceneNodeActionRotation(300, {5461, 1, 3}, 2, 7)"});
    // The fourth argument replaces the default 200, so the second call carries 90.
    ExpectCalls("u:ChgRotation(1, 2, 3) u:ChgRotation(4, 5, 6, 90)",
                {"ChangeSceneNodeActionRotation(300, {2, 1, 3}, 200, 2, 7)",
                 "ChangeSceneNodeActionRotation(300, {5, 4, 6}, 90, 2, 7)"});
}

// A slot's rate and the unit's speed factor are separate values; what the facade receives is their
// product. Rates already in force are not sent again.
TEST_F(MeshUnitBindingTest, RatesAndTheSpeedFactor)
{
    Run("u:ExportSetAction('run', -1, 2)");
    TakeCalls();
    // 1.003 is too close to the present factor of 1 to count as a change.
    ExpectCalls("u:SetActionDeltaRate(1.003)", {});
    // Run was started with 2, so setting 2 changes nothing, and walk isn't playing.
    ExpectCalls("u:SetActionRate('run', 2) u:SetActionRate('walk', 3)", {});
    // A rate left out means 1, sent once for each body half.
    ExpectCalls("u:SetActionRate('run')", {"SetSceneNodeActionRate(300, run, 1, 0)",
                                           "SetSceneNodeActionRate(300, run, 1, 0)"});
    // Each slot in turn takes the factor as its rate, sent as rate x factor: the first turn
    // changes both halves, the second its own again.
    const std::string atTwo = "SetSceneNodeActionRate(300, run, 4, 0)";
    // The factor 2 has also become the rate, so 2 x 2 = 4 is sent. The node's own time factor
    // follows last and gets the plain 2.
    ExpectCalls("u:SetActionDeltaRate(2)",
                {atTwo, atTwo, atTwo, "SetSceneNodeKinematicsTimeK(300, 2)"});
    const std::string atOne = "SetSceneNodeActionRate(300, run, 1, 0)";
    // Without an argument the factor goes back to 1, and 1 x 1 = 1 is sent in the same pattern of
    // calls.
    ExpectCalls("u:SetActionDeltaRate()",
                {atOne, atOne, atOne, "SetSceneNodeKinematicsTimeK(300, 1)"});
}

TEST_F(MeshUnitBindingTest, DeclaredValuesAndRecordsAreReadThroughTheirObjects)
{
    // 115 is the character code of 's', so the loop record names the action "s" that the expected
    // call shows.
    Run("u:ExportSetAction('run') "
        "loop = SNodeActionLoop() loop.ActionName[0] = 115 loop.uLoopTriggerIdx = 4");
    // The record stays in scope for as long as the snippets below use md.
    SNodeMoveTypeDesc move;
    SCopyRecordName(move.ActionName, SNodeMoveTypeDesc::NAME_SIZE, "walk");
    move.Frame = 3;
    SToluaPushUserType(L, &move, "SNodeMoveTypeDesc");
    lua_setglobal(L, "md");
    TakeCalls();
    // Pairs a snippet with the one call it should cause; an empty text means none. An empty action
    // name falls back to the action now playing, run, and 4294967295 arrives as -1. A nil kind or
    // record sends nothing and raises no error, but a nil position still lets the seek through.
    const Cases cases = {
        {"u:SeekCtrlAction('', 100, seekKind, SPosParameter(), 0, 5)",
         "SeekControlAction(300, run, 100, 3, 5)"},
        {"u:SeekCtrlAction('jump', 4294967295, seekKind, nil)",
         "SeekControlAction(300, jump, -1, 3, 0)"},
        {"u:SeekCtrlAction('jump', 1, nil, SPosParameter())", ""},
        {"u:SeekActFrame('run', frameKind, 10)", "SeekActionByFrame(300, run, 10, 2, 0)"},
        {"u:SeekActFrame('run', frameKind, -10, 20)", "SeekActionByFrame(300, run, -10, 2, 20)"},
        {"u:SeekActFrame('run', nil, 10)", ""},
        {"u:SetActionMoveType(md)", "SetSceneNodeMoveType(300, walk, {0, 0, 0}, 3, 0)"},
        {"u:SetActionMoveType(nil)", ""},
        {"u:EndActionLooping(loop)", "EndNodeActionLooping(300, s, 4)"},
        {"u:EndActionLooping(nil)", ""},
    };
    for (const auto& [code, sent] : cases)
        ExpectCalls(code, sent.empty() ? Calls{} : Calls{sent});
    // Unlike nil, a value of the wrong type is an error: a plain number where a typed kind
    // belongs, a rotation for a position, or a loop record for a move record.
    ExpectErrors({
        {"u:SeekActFrame('run', 2, 10)", "error in function 'SeekActFrame'."},
        {"u:SeekCtrlAction('run', 1, 3, SPosParameter())", "error in function 'SeekCtrlAction'."},
        {"u:SeekCtrlAction('run', 1, seekKind, SRotParameter())",
         "error in function 'SeekCtrlAction'."},
        {"u:Create(0, 5)", "error in function 'Create'."},
        {"u:SetActionMoveType(loop)", "error in function 'SetActionMoveType'."},
    });
}

TEST_F(MeshUnitBindingTest, AttachmentsEffectsAndTriggers)
{
    // The scale is an unusual 80 so that it can be recognised in the play call further down.
    Run("p = SRepresentEFParam() p.Scale = 80");
    // Effect id 4294967295 means no effect, so stopping or turning it sends nothing. Empty names
    // differ by method: Attach drops the call, while CoverBeatEF sends null. ChgAttachedEFRot
    // turns 1, 2, 3 into {2, 3, 1}, another order than the body rotations use. EnableMoveRPCtrl
    // sends a call just for 0, and with the opposite value.
    const Cases cases = {
        {"u:Attach('hat', 'head')", "SceneNodeAttach(300, hat, head)"},
        {"u:Attach('hat', '')", ""},
        {"u:Dettach('hat')", "SceneNodeDetach(300, hat)"},
        {"u:StopAttachedEF(1, 4294967295)", ""},
        {"u:StopAttachedEF(1, 500)", "StopAttachedEffect(300, 500, 1)"},
        {"u:SeekAttachedEF(500, 70)", "SeekSceneNode(500, 70)"},
        {"u:ChgAttachedEFRot(500, 1, 2, 3, 100)", "RotateSceneNode(500, {2, 3, 1}, 100)"},
        {"u:ChgAttachedEFRot(4294967295, 1, 2, 3, 100)", ""},
        {"u:CoverBeatEF('ouch')", "SetBeatenEffectName(300, ouch)"},
        {"u:CoverBeatEF('')", "SetBeatenEffectName(300, null)"},
        {"u:ResetAlpha(1, 0.5)", "EnableSceneNodeVisibleAlpha(300, 1, 0.5)"},
        {"u:EnableCommonTrigger('A', 't')", "WakeUpSceneNodeTrigger(300, 0, t, A)"},
        {"u:EnableCommonTrigger('A', 't', 0)", "SleepSceneNodeTrigger(300, 0, t, A)"},
        {"u:EnableCallbackTrigger()", "WakeUpSceneNodeTrigger(300, 1, null, null)"},
        {"u:EnableCallbackTrigger(0)", "SleepSceneNodeTrigger(300, 1, null, null)"},
        {"u:EnableCameraShake()", "SetSceneNodeProperty(300, 6, 0, 0, 0, 1)"},
        {"u:EnableCameraShake(0.75)", "SetSceneNodeProperty(300, 6, 0, 0, 0, 0.75)"},
        {"u:ShowHitEF('hit', 1, 2, 3, 4, 5, 6, 7)",
         "PlayCallBackEffect(300, 1, 2, 3, 4, 5, 6, hit)"},
        {"u:ResetExtendH(12)", "SetSceneNodeOffsetHeight(300, 12)"},
        {"u:EnableMoveRPCtrl(1)", ""},
        {"u:EnableMoveRPCtrl(0)", "EnableUseInputSpeed(300, 1)"},
    };
    for (const auto& [code, sent] : cases)
        ExpectCalls(code, sent.empty() ? Calls{} : Calls{sent});

    // The id of the new effect is handed back to the script; it is what StopAttachedEF,
    // SeekAttachedEF and ChgAttachedEFRot take.
    EXPECT_EQ(Eval("u:PlayAttachedEF(4, 'fx')"), "500");
    EXPECT_EQ(Eval("u:PlayAttachedEF(3, 'fx', 1, p)"), "501");
    const Calls calls = TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("PlayEffect(fx, 1, 0, 300, 4, ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1].rfind("PlayEffect(fx, 1, 1, 300, 3, ", 0), 0u) << calls[1];
    // Shows that the optional parameter record reached the facade.
    EXPECT_NE(calls[1].find(", 80, "), std::string::npos) << calls[1];

    // Without a node.
    Run("u:Destory()");
    EXPECT_EQ(Eval("u:PlayAttachedEF(4, 'fx')"), "4294967295");
    // A unit that never had a node answers the same as one that gave its node up.
    EXPECT_EQ(Eval("SMeshUnit():PlayAttachedEF(4, 'fx')"), "4294967295");
    // Removes the calls made by Destory, so that the empty list below speaks for the following
    // methods alone.
    TakeCalls();
    ExpectCalls("u:ExportSetAction('run') u:SetBodyRotation(2, 1, 2, 3) u:ResetRes(2, 'hero') "
                "u:Attach('hat', 'head') u:SeekActFrame('run', frameKind, 1) u:StopAction(0, 0)",
                {});
    // The refused ExportSetAction left no trace: run counts as done and as not played.
    EXPECT_EQ(Eval("u:IsActionDone() .. u:IsActionDone('run') .. u:IsActionPlayed('run')"), "110");
}

TEST_F(MeshUnitBindingTest, ErrorsKeepTheScriptNames)
{
    // Calling through the class table with nil as the unit reaches the check of self. Both forms
    // of StopAction and IsActionDone report the script's name, so a message doesn't tell which
    // form was tried.
    ExpectErrors({
        {"SMeshUnit.StopAction(nil, 0, 0)", "invalid 'self' in function 'StopAction'"},
        {"SMeshUnit.StopAction(nil, 'walk')", "invalid 'self' in function 'StopAction'"},
        {"SMeshUnit.IsActionDone(nil)", "invalid 'self' in function 'IsActionDone'"},
        {"SMeshUnit.IsActionDone(nil, 'run', 1)", "invalid 'self' in function 'IsActionDone'"},
        {"SMeshUnit.ExportResetRes(nil)", "invalid 'self' in function 'ExportResetRes'"},
        {"SMeshUnit.SeekActFrame(nil, 'a', frameKind, 1)",
         "invalid 'self' in function 'SeekActFrame'"},
        {"SMeshUnit.EndActionLooping(nil, nil)", "invalid 'self' in function 'EndActionLooping'"},
        {"u:IsActionDone(1, 2, 3)", "error in function 'IsActionDone'."},
        {"u:StopAction()", "error in function 'StopAction'."},
        {"u:StopAction(0, 0, 0)", "error in function 'StopAction'."},
        {"u:ExportResetRes(2, 'a', 3)", "error in function 'ExportResetRes'."},
        {"u:IsActionRestoreDir()", "error in function 'IsActionRestoreDir'."},
        {"SMeshUnit.new(5)", "error in function 'new'."},
    });
    // The renamed bindings carry no engine name into a message.
    const std::string source = GeneratedSource();
    // The last two entries lack the closing quote on purpose of matching, so longer names that
    // begin this way are found as well.
    for (const char* engineName :
         {"'StopSlotAction'", "'IsActionInSlot'", "'SMeshUnitScript", "'SRepresentCameraScript"})
        EXPECT_EQ(source.find(engineName), std::string::npos) << engineName;
}
} // namespace
