/*
 * Checks how scripts make, move, read and release scene units and fill the records that go with
 * them, by running Lua text against a recording graphics facade and comparing values, error texts
 * and sent calls. Node events go the other way: the facade's callback finds a unit by its node
 * number and gives it an address or takes it away. The facade pointer, script environment and
 * callback are shared state, so a fixture installs what it needs and clears it afterwards. A
 * second fixture puts the logic's own adapter before a journal, so that the bytes of a move
 * description can be compared.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/assembly/SLogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SMeshUnit.h"
#include "client/logic/movie/SRepresentRecords.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"
#include "client/logic/movie/SRepresentUnitServices.h"
#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/logic/assembly/TGraphicRecorder.h"
#include "tests/client/logic/movie/TSceneRecorder.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"

namespace
{
using Calls = std::vector<std::string>;

// The Client environment over a recording graphics facade with an audio system
// (effect nodes from 500), the units' node callback installed and the
// environment the scene's fades call into.
class RepresentUnitBindingTest : public ClientScriptTest
{
protected:
    void SetUp() override
    {
        // The facade has to be in place before the callback is installed, because the callback
        // ends up in graphic.NodeCallback, where NodeEvent looks for it.
        SLogicEnv::Get().logicGraphic = &graphic;
        SSetClientScriptEnv(env.env);
        SRepresentUnit::InstallNodeCallback();
        // Declared values reach scripts only as objects.
        SToluaPushUserType(L, &m_moveKind, "SMoveScenenodeType");
        lua_setglobal(L, "moveKind");
        SToluaPushUserType(L, &m_fadeKind, "SFadingType");
        lua_setglobal(L, "fadeKind");
        // Memory of the script's own, as a move description comes in.
        Run("someBuffer = SBinaryPacker() someBuffer:ChkReinit(64) someAddress = "
            "someBuffer:GetPtr()");
        // The same address is known to Lua and to the C++ side, so a script can compare it with
        // what GetRPData returns.
        lua_pushlightuserdata(L, NodeAddress());
        lua_setglobal(L, "nodeAddress");
        // Whatever the setup sent is dropped, so tests can compare complete lists.
        TakeCalls();
    }

    void TearDown() override
    {
        // Units the scripts still hold give their nodes back before the facade goes.
        Run("collectgarbage('collect')");
        // The callback is removed while the facade pointer is still set, the reverse of the order
        // in SetUp.
        SRepresentUnit::RemoveNodeCallback();
        SSetClientScriptEnv(nullptr);
        SLogicEnv::Get().logicGraphic = nullptr;
    }

    // Only the identity of this address matters. It belongs to a member, so it stays distinct and
    // valid for the whole test.
    void* NodeAddress() { return &m_nodeStandIn; }

    // The address of the script's buffer.
    std::string SomeAddress()
    {
        lua_getglobal(L, "someAddress");
        const void* address = lua_touserdata(L, -1);
        lua_pop(L, 1);
        // Decimal text, the form in which the recorder writes an address in MoveSceneNodeByDesc.
        return std::to_string(reinterpret_cast<uintptr_t>(address));
    }

    // Reports a node event through the callback the units installed.
    void NodeEvent(int32_t event, uint32_t node, void* address)
    {
        SNodeEventRecord record;
        record.node = node;
        record.address = address;
        ASSERT_NE(graphic.NodeCallback, nullptr);
        // The tests use event 0 to give a node its address and event 1 to release it. The unit is
        // looked up by the node number, and a number that no unit holds is passed over.
        graphic.NodeCallback(event, record);
    }

    // Swapping with an empty list hands the record over and empties it in one step, so no call is
    // seen by two checks.
    Calls TakeCalls()
    {
        Calls calls;
        calls.swap(graphic.Calls);
        return calls;
    }

    // Results are compared as text, so one entry can join several values in Lua; the code is
    // printed to show which entry failed.
    void ExpectAll(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [code, value] : cases)
            EXPECT_EQ(Eval(code), value) << code;
    }

    // The expected text may stand anywhere in the message, since Lua can put the position in the
    // chunk before it.
    void ExpectErrors(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [code, error] : cases)
        {
            std::string message = ErrorOf(code);
            EXPECT_NE(message.find(error), std::string::npos) << code << "\n" << message;
        }
    }

    TSceneRecorder graphic;
    // Scripts hold the addresses of these two members, so the values are read through them when a
    // unit moves or fades: 1 must arrive as the move kind and 2 as the fade kind.
    int32_t m_moveKind = 1;
    int32_t m_fadeKind = 2;
    int32_t m_nodeStandIn = 0;
};

// DestRepId and ForceSrcRpId start with all bits set, the same number that a unit without a node
// gives as its id.
TEST_F(RepresentUnitBindingTest, EffectParametersStartAtTheirDefaults)
{
    Run("p = SRepresentEFParam()");
    ExpectAll({
        {"p.DestRepId .. ' ' .. p.Scale .. ' ' .. p.ShakeK .. ' ' .. p.OffSetX .. ' ' .. "
         "p.ForceSrcRpId",
         "4294967295 100 1 1 4294967295"},
        {"p.MoveToDest .. p.Syn .. p.Offset.nX .. p.Offset.nY .. p.Offset.nZ .. p.DestPos.nX .. "
         "p.DestPos.nY .. p.DestPos.nZ",
         "00000000"},
        {"tolua.type(p.OffSetY)", "SEffectOffSetY"},
    });
    // Each number shows a conversion: -1 wraps to 4294967295 in OffSetX, -3 becomes 0 in
    // MoveToDest, and -3.9 is cut to -3 in Scale.
    Run("p.OffSetX = -1 p.ShakeK = 0.1 p.Offset.nX = 5 p.DestPos = SPosParameter() "
        "p.MoveToDest = -3 p.Scale = -3.9");
    // ShakeK is kept in single precision. That moves 0.1 by about 1.5e-9, so the equality fails
    // while the tolerance of 1e-8 holds.
    ExpectAll({
        {"p.OffSetX", "4294967295"},
        {"p.ShakeK == 0.1", "false"},
        {"math.abs(p.ShakeK - 0.1) < 1e-8", "true"},
        {"p.Offset.nX", "5"},
        {"p.MoveToDest .. ' ' .. p.Scale", "0 -3"},
    });
    // The declared member copies from another record's.
    Run("q = SRepresentEFParam() q.OffSetY = p.OffSetY");
    // Members that are objects take only an object of their own class, and nil does not clear
    // them.
    ExpectErrors({
        {"p.OffSetY = 1", "invalid type in variable assignment."},
        {"p.OffSetY = nil", "invalid type in variable assignment."},
        {"p.Offset = nil", "invalid type in variable assignment."},
    });
}

TEST_F(RepresentUnitBindingTest, ShakesLoopsAndMoveTypes)
{
    // The name is an array of 64 signed characters, so 200 is stored as 200 - 256 = -56, and 63 is
    // the last index.
    Run("s = SShakeNodeProperty() n = SNodeActionLoop() n.ActionName[0] = 200 "
        "n.ActionName[63] = 65 n.uLoopTriggerIdx = 7");
    // A script cannot make an SNodeMoveTypeDesc, and it cannot delete the other two by hand, which
    // leaves them to collection.
    ExpectAll({
        {"s.uDuration .. ' ' .. s.Power .. ' ' .. s.FreqPower", "600 100 100"},
        {"n.ActionName[0] .. ' ' .. n.ActionName[63] .. ' ' .. n.uLoopTriggerIdx", "-56 65 7"},
        {"SNodeMoveTypeDesc.new", "nil"},
        {"SNodeActionLoop.delete", "nil"},
        {"SRepresentEFParam.delete", "nil"},
    });
    // Reading and writing are both checked, at the first index past the end and at the one before
    // the start.
    ExpectErrors({
        {"return n.ActionName[64]", "array indexing out of range."},
        {"n.ActionName[-1] = 1", "array indexing out of range."},
    });

    // Move types reach scripts from the engine only.
    SNodeMoveTypeDesc desc;
    // Lua gets the address of this local, so what the script writes can be read straight from
    // desc.
    SToluaPushUserType(L, &desc, "SNodeMoveTypeDesc");
    lua_setglobal(L, "md");
    // The same -1 wraps to 4294967295 in MoveType but becomes 0 in Frame. The 0 in slot 1 ends the
    // name, so it reads as the C string A.
    Run("md.MoveType = -1 md.Frame = -1 md.Position.nY = 3 md.ActionName[0] = 65 "
        "md.ActionName[1] = 0");
    EXPECT_EQ(Eval("md.MoveType .. ' ' .. md.Frame"), "4294967295 0");
    EXPECT_EQ(desc.MoveType, 0xFFFFFFFFu);
    EXPECT_EQ(desc.Position.nY, 3);
    EXPECT_STREQ(desc.ActionName, "A");
    Run("md.MoveType = 2");
    EXPECT_EQ(desc.MoveType, TVK_SQUEMT_Freemove);
}

// Once the do block ends, only the array in names still leads to its record. The collection runs
// twice because Lua finalizes a userdata in one cycle and frees its memory in a later one.
TEST_F(RepresentUnitBindingTest, AnArrayReachesItsRecordOnlyThroughTheRecordsHandle)
{
    // An array kept while Lua collects the rest of its record keeps the record alive.
    Run("do local n = SNodeActionLoop() n.ActionName[0] = 65 names = n.ActionName end "
        "collectgarbage('collect') collectgarbage('collect')");
    EXPECT_EQ(Eval("names[0]"), "65");
    // The address the array's table names is not what it reads through.
    Run("other = SNodeActionLoop() other.ActionName[0] = 66 "
        "rawset(names, '.self', rawget(other.ActionName, '.self'))");
    // Had the array followed the replaced address, this would read 66.
    EXPECT_EQ(Eval("names[0]"), "65");
    // Without the entry the array still reads and writes its own record: 67 lands beside 65, and
    // the other record keeps its 66.
    Run("rawset(names, '.self', nil) names[1] = 67");
    EXPECT_EQ(Eval("names[0] .. ' ' .. names[1] .. ' ' .. other.ActionName[0]"), "65 67 66");
    // The accessors take only an array of their class.
    SNodeMoveTypeDesc desc;
    SToluaPushUserType(L, &desc, "SNodeMoveTypeDesc");
    lua_setglobal(L, "md");
    // Calling the metamethods directly gets round normal indexing, so they must check the array
    // themselves. A plain table and an array of the same field name from another class are both
    // refused.
    ExpectErrors({
        {"return getmetatable(names).__index({}, 0)", "invalid array of 'SNodeActionLoop'"},
        {"return getmetatable(names).__index(md.ActionName, 0)",
         "invalid array of 'SNodeActionLoop'"},
        {"getmetatable(names).__newindex(names, 64, 1)", "array indexing out of range."},
    });
}

// Without a node a unit answers with neutral values: ids with all bits set, zeros or nil. Queries
// for coordinates hand the caller's numbers back, and GetPosition puts a 0 for failure before
// them.
TEST_F(RepresentUnitBindingTest, AUnitWithoutNodeAnswersAsEmpty)
{
    Run("u = SRepresentUnit()");
    ExpectAll({
        {"u:GetRepresentID() .. ' ' .. u:IsValid() .. ' ' .. u:GetType()", "4294967295 0 0"},
        {"table.concat({u:GetPosition(7, 8, 9)}, ' ')", "0 7 8 9"},
        {"table.concat({u:GetRotation(1, 2, 3)}, ' ')", "1 2 3"},
        {"table.concat({u:GetScreenPos(4, 5, 6)}, ' ')", "4 5 6"},
        {"tolua.type(u:GetExportPos())", "SLogicVector"},
        {"u:GetExportPos().X .. u:GetExportPos().Y .. u:GetExportPos().Z", "-1-1-1"},
        {"u:SetPosition(1, 2, 3) .. u:ChgPosition(1, 2, 3) .. u:ChgMovement(1, 2, 3, 4)", "000"},
        {"u:Move(moveKind, someAddress)", "0"},
        {"u:GetRPData()", "nil"},
        {"u:GetGeometry()", "nil"},
        {"u:GetGeoData()", "nil"},
        {"u:GetPickFlag()", "0"},
    });
    // These would send commands for a unit that has a node; here they must do nothing and raise no
    // error.
    Run("u:ShowHide(1) u:ShowHide(0) u:SetRotation(1, 2, 3) u:Shake(SShakeNodeProperty()) "
        "u:SetFade(fadeKind) u:Destory() u:Refresh()");
    EXPECT_EQ(Eval("u:IsVisible()"), "0");
    // The user index is kept in the unit itself, so it needs no node, and it keeps its sign.
    Run("u:SetUserIndex(-5)");
    EXPECT_EQ(Eval("u:GetUserIndex()"), "-5");
    EXPECT_EQ(TakeCalls(), Calls{});
    // Sent even without a node.
    Run("u:ForceReleaseRes(2)");
    EXPECT_EQ(TakeCalls(), Calls{"SetSceneNodeForceReleaseResource(4294967295, 2)"});
}

TEST_F(RepresentUnitBindingTest, EffectUnitsPlaceTurnShowAndShake)
{
    Run("e = SEffectUnit()");
    // An empty or nil name fails before the facade is asked for anything.
    EXPECT_EQ(Eval("e:Create('')"), "0");
    EXPECT_EQ(Eval("e:Create(nil)"), "0");
    EXPECT_EQ(TakeCalls(), Calls{});
    // The recorder numbers effect nodes from 500, so the first effect gets 500.
    ExpectAll({
        {"e:Create('fx', 1, 2, 3)", "1"},
        {"e:GetRepresentID() .. ' ' .. e:IsValid() .. ' ' .. e:GetEFName()", "500 1 fx"},
        {"e:IsVisible()", "1"},
    });
    EXPECT_EQ(TakeCalls().size(), 2u);
    // Creation also enters the unit in the map under its node number, which is how node events
    // find it.
    EXPECT_EQ(SRepresentUnitMap::Find(500) != nullptr, true);

    // The second hide finds the unit hidden already and sends nothing.
    Run("e:ShowHide(0) e:ShowHide(0)");
    Run("e:ChgPosition(4, 5, 6)");
    // The first two angles change places on the way, so 10, 20, 30 is sent as {20, 10, 30}.
    Run("e:SetRotation(10, 20, 30)");
    Run("e:ChgScale(2)");
    // A nil record sends nothing, as does the nil fade kind in the next line.
    Run("e:Shake(SShakeNodeProperty()) e:Shake(nil)");
    Run("e:SetFade(fadeKind) e:SetFade(nil, 5)");
    // The flag is sent unsigned, while GetPickFlag reads the same 32 bits back as -1.
    Run("e:ResetPickFlag(4294967295)");
    // A move needs both a kind and a description, so only the first of the three is sent.
    Run("e:Move(moveKind, someAddress) e:Move(moveKind, nil) e:Move(nil, someAddress)");
    Calls calls = TakeCalls();
    // The buffer's address differs from run to run, so it is read from Lua and built into the
    // expected text.
    const std::string address = SomeAddress();
    EXPECT_EQ(calls,
              (Calls{"SetSceneNodeVisible(500, 0, 0, 1250)", "MoveSceneNode(500, {4, 5, 6}, 136)",
                     "SetSceneNodeRotation(500, {20, 10, 30})", "ChangeSceneNodeScale(500, 2, 136)",
                     "ShakeNode(500, 600, 100, 100)", "SetSceneNodeProperty(500, 3, 2, 1250, 0, 0)",
                     "SetSceneNodePickFlags(500, 4294967295)",
                     "MoveSceneNodeByDesc(500, 1, " + address + ")"}));
    // The unit has a node number by now, but no event has brought the node's address, so
    // GetPosition still reports 0 and returns the caller's numbers.
    ExpectAll({
        {"e:GetPickFlag()", "-1"},
        {"e:IsVisible()", "0"},
        {"table.concat({e:GetPosition(7, 8, 9)}, ' ')", "0 7 8 9"},
    });
}

// A unit accepts only the address that the facade reported for its node. Scripts can clear it and
// put it back, but cannot replace it with another.
TEST_F(RepresentUnitBindingTest, NodeAddressesComeFromTheFacadeOnly)
{
    Run("e = SEffectUnit() e:Create('fx')");
    // From this event on the unit knows its node's address, so GetPosition reports 1 and the
    // facade's own numbers.
    NodeEvent(0, 500, NodeAddress());
    graphic.Answer[0] = 4, graphic.Answer[1] = 5, graphic.Answer[2] = 6;
    ExpectAll({
        {"e:GetRPData() == nodeAddress", "true"},
        {"table.concat({e:GetPosition(0, 0, 0)}, ' ')", "1 4 5 6"},
    });
    // Any other address leaves the unit as it was; nil clears it, and the facade's own comes
    // back.
    Run("e:ResetRPData(someAddress)");
    EXPECT_EQ(Eval("e:GetRPData() == nodeAddress"), "true");
    Run("e:ResetRPData(SShakeNodeProperty())");
    EXPECT_EQ(Eval("e:GetRPData() == nodeAddress"), "true");
    // Clearing hides the address from the unit's answers, but the facade's report is remembered,
    // which is what lets nodeAddress return below.
    Run("e:ResetRPData(nil)");
    EXPECT_EQ(Eval("e:GetRPData()"), "nil");
    EXPECT_EQ(Eval("table.concat({e:GetPosition(7, 8, 9)}, ' ')"), "0 7 8 9");
    // A cleared unit is no less strict: a foreign address leaves it at nil.
    Run("e:ResetRPData(someAddress)");
    EXPECT_EQ(Eval("e:GetRPData()"), "nil");
    Run("e:ResetRPData(nodeAddress)");
    EXPECT_EQ(Eval("e:GetRPData() == nodeAddress"), "true");
    // Released by the facade: nothing to restore any more.
    NodeEvent(1, 500, nullptr);
    // The address accepted a moment ago is refused once the facade has released the node.
    Run("e:ResetRPData(nodeAddress)");
    EXPECT_EQ(Eval("e:GetRPData()"), "nil");
}

TEST_F(RepresentUnitBindingTest, EffectUnitsReleaseTheirNodes)
{
    // An object made with new belongs to the script, which ends it with delete below; one made by
    // calling the class is left to collection.
    Run("e = SEffectUnit:new() e:Create('fx')");
    TakeCalls();
    // A second creation releases the first node.
    EXPECT_EQ(Eval("e:Create('fx2', 0, 0, 0, nil, 3)"), "1");
    Calls calls = TakeCalls();
    ASSERT_FALSE(calls.empty());
    // The old node must be given up first. Clearing its collision has to be the very first call,
    // while the place of DestroySceneNode in the list is left open.
    EXPECT_EQ(calls.front(), "ResetSceneNodeCollision(500, null, null)");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DestroySceneNode(500)"), calls.end());
    // 501 is the recorder's next number, and 3 is the pick flag given as the last argument of
    // Create.
    EXPECT_EQ(Eval("e:GetRepresentID() .. ' ' .. e:GetPickFlag()"), "501 3");
    // The old number must leave the map, or a late event for node 500 would reach a unit that now
    // owns 501.
    EXPECT_EQ(SRepresentUnitMap::Find(500), nullptr);

    Run("e:delete()");
    calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DestroySceneNode(501)"), calls.end());
    EXPECT_EQ(SRepresentUnitMap::Count(), 0);
    NodeEvent(1, 501, nullptr); // finds no unit

    // A unit the scripts no longer hold is destroyed by collection.
    Run("local t = SEffectUnit() t:Create('fx3') t = nil collectgarbage('collect')");
    calls = TakeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DestroySceneNode(502)"), calls.end());
    EXPECT_EQ(SRepresentUnitMap::Count(), 0);

    Run("v = SEffectUnit() v:Create('fx4')");
    TakeCalls();
    // Vanish stops the effect instead of destroying the node, and the unit gives up its id but
    // keeps the effect's name.
    Run("v:Vanish()");
    EXPECT_EQ(TakeCalls(), Calls{"StopPlayEffect(503)"});
    EXPECT_EQ(Eval("v:GetRepresentID() .. ' ' .. v:GetEFName()"), "4294967295 fx4");
}

// Deleting a unit on the engine's side must turn the Lua objects that still refer to it into ones
// that raise an error, and a later unit must not bring them back to life.
TEST_F(RepresentUnitBindingTest, AUnitHandleKeptPastItsUnitDiesWithIt)
{
    // Units the engine owns, handed out as an object's or an NPC's model and as an effect, and
    // given back by their owner.
    SRepresentUnitServices units;
    const int32_t mesh = units.NewMeshUnit();
    const int32_t effect = units.NewEffectUnit();
    // The pointer is cast to the class named in the push, because the binding will treat it as
    // exactly that type.
    SToluaPushUserType(L, dynamic_cast<SMeshUnit*>(units.GetUnit(mesh)), "SMeshUnit");
    lua_setglobal(L, "model");
    SToluaPushUserType(L, dynamic_cast<SEffectUnit*>(units.GetUnit(effect)), "SEffectUnit");
    lua_setglobal(L, "fx");
    Run("fx:Create('fx')");
    // The mesh unit was never given a node, so it shows the empty id, while the effect has just
    // received node 500.
    ASSERT_EQ(Eval("model:GetRepresentID() .. ' ' .. fx:GetRepresentID()"), "4294967295 500");
    units.DeleteUnit(mesh);
    units.DeleteUnit(effect);
    EXPECT_NE(ErrorOf("model:GetRepresentID()").find("attempt to use the destroyed SMeshUnit"),
              std::string::npos);
    EXPECT_NE(ErrorOf("fx:SetPosition(1, 2, 3)").find("attempt to use the destroyed SEffectUnit"),
              std::string::npos);
    // The table's next unit takes the freed handle; its object is its own.
    const int32_t next = units.NewMeshUnit();
    // The handle freed last is taken first: the effect was deleted after the mesh, so the new mesh
    // unit gets the effect's number.
    ASSERT_EQ(next, effect);
    SToluaPushUserType(L, dynamic_cast<SMeshUnit*>(units.GetUnit(next)), "SMeshUnit");
    lua_setglobal(L, "fresh");
    // rawequal compares identity without metamethods, so reuse of the number alone cannot make the
    // two look the same.
    EXPECT_EQ(Eval("fresh:GetRepresentID() .. ' ' .. tostring(rawequal(fresh, fx))"),
              "4294967295 false");
    EXPECT_NE(ErrorOf("model:GetRepresentID()").find("attempt to use the destroyed SMeshUnit"),
              std::string::npos);
}

// The effect is played through the class, without a unit of the script's own. SDirToYaw cuts
// toward zero, so 12.9 gives 12 and -12.9 gives -12.
TEST_F(RepresentUnitBindingTest, OneTimeEffectsAndDirections)
{
    ExpectAll({
        {"SEffectUnit:PlayOneTimeEffect('boom', 4, 5, 6, 1, 2, 3)", "1"},
        {"SEffectUnit:PlayOneTimeEffect('')", "0"},
        {"SEffectUnit:PlayOneTimeEffect(nil)", "0"},
        {"SDirToYaw(12.9) .. ' ' .. SDirToYaw(-12.9)", "12 -12"},
    });
    Calls calls = TakeCalls();
    // Both calls come from 'boom'; the empty and nil names add none.
    ASSERT_EQ(calls.size(), 2u);
    // The angles go out in the order given, unlike SetRotation on a unit, which swaps the first
    // two.
    EXPECT_EQ(calls[1], "SetSceneNodeRotation(500, {1, 2, 3})");
    // A node was made, yet no unit stays behind in the map to be released later.
    EXPECT_EQ(SRepresentUnitMap::Count(), 0);
}

TEST_F(RepresentUnitBindingTest, TheGlobalSceneAndItsCamera)
{
    // Handing out the same C++ object twice must give the same Lua object, which rawequal checks
    // by identity.
    ExpectAll({
        {"rawequal(SGetGRepresentScence(), SGetGRepresentScence())", "true"},
        {"rawequal(SGetGRepresentScence():GetCamera(), SGetGRepresentScence():GetCamera())",
         "true"},
        {"tolua.type(SGetGRepresentScence():GetCamera())", "SRepresentCamera"},
        {"SRepresentScence():GetCurSceneName()", ""},
    });
    // A scene made with new belongs to the script, so the script can delete it.
    Run("local s = SRepresentScence:new() s:delete()");
}

TEST_F(RepresentUnitBindingTest, SceneMusicFadesAndEffects)
{
    Run("s = SRepresentScence()");
    // The music fades in by default: it starts at 0.1 and a second call raises it.
    Run("s:PlayMusic('n', 0)");
    EXPECT_EQ(TakeCalls(), (Calls{"A.PlaySound(n, 0, 0, -1, 0, 0.1, 1, -1)",
                                  "A.IncreaseSound(n, 1500, 1, -1, 1)"}));
    // A 0 as the third argument turns the fade off, so the sound starts at 1 and no second call
    // follows.
    Run("s:PlayMusic('n', 0, 0)");
    EXPECT_EQ(TakeCalls(), Calls{"A.PlaySound(n, 0, 0, -1, 0, 1, 1, -1)"});
    // With a fourth argument and the fade on, only the raising call is sent and nothing is
    // started.
    Run("s:PlayMusic('n', 0, 1, 7)");
    EXPECT_EQ(TakeCalls(), Calls{"A.IncreaseSound(n, 1500, 1, -1, 1)"});
    // With the fade off and both extra numbers given, the sound goes through PlayNodeSound, which
    // carries the 7 and the 9.
    Run("s:PlayMusic('n', 0, 0, 7, 9)");
    EXPECT_EQ(TakeCalls(), Calls{"A.PlayNodeSound(n, 0, 7, 1, 9, 1, -1)"});
    // The running map music and the ambient sound are stopped before the new music starts, and it
    // fades in as PlayMusic does.
    Run("s:SwitchMapMusic('m')");
    EXPECT_EQ(TakeCalls(), (Calls{"StopMapMusic(2000, 3)", "DisableAmbientSound(1)",
                                  "A.PlaySound(m, 1, 0, -1, 0, 0.1, 1, -1)",
                                  "A.IncreaseSound(m, 1500, 1, -1, 1)"}));
    Run("s:SwitchMapMusic('m', 1, 0)");
    EXPECT_EQ(TakeCalls(), Calls{});
    // Stopping is a fade too: both methods send the same command, with 0 as its last number for
    // StopMusic and 1 for this FadeMusic.
    Run("s:StopMusic('m') s:FadeMusic('m', 1)");
    EXPECT_EQ(TakeCalls(),
              (Calls{"A.IncreaseSound(m, 1500, 1, -1, 0)", "A.IncreaseSound(m, 1500, 1, -1, 1)"}));

    // Fades call back into Lua through the global OnPlayerEvent, so this table notes the direction
    // and the value of each call in order.
    Run("Seen = '' OnPlayerEvent = {"
        " SceneStartFadeIn = function(v) Seen = Seen .. 'in' .. v .. ' ' end,"
        " SceneStartFadeOut = function(v) Seen = Seen .. 'out' .. v .. ' ' end }");
    // 1 asks for a fade in and 0 for a fade out, and the second argument reaches the handler
    // unchanged.
    Run("s:Fade(1, 500) s:Fade(0, 300)");
    EXPECT_EQ(Eval("Seen"), "in500 out300 ");
    // Without an argument the value sent is 1.
    Run("s:ChgTimeInput() s:ChgTimeInput(0.5)");
    EXPECT_EQ(TakeCalls(), (Calls{"SetTimeDeltaDilation(1)", "SetTimeDeltaDilation(0.5)"}));
    Run("s:EnableFog(1) s:EnableDownLoadRes(0)");
    EXPECT_EQ(TakeCalls(), (Calls{"EnableSceneFog(1)", "EnableDownLoadRes(0)"}));
    // The map music is off since the switch: on again, then a second time changes nothing.
    Run("s:EnableMapMusic(1)");
    EXPECT_FALSE(TakeCalls().empty());
    Run("s:EnableMapMusic(1)");
    EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(RepresentUnitBindingTest, ClassTablesAndArgumentErrors)
{
    // pairs lists only what the class table itself holds, so inherited methods are absent and the
    // list of SEffectUnit stays short. Metamethod names are left out, and sorting is needed
    // because pairs has no fixed order.
    Run("function Names(class) local list = {} for k, v in pairs(class) do "
        "  if type(v) == 'function' and k:sub(1, 2) ~= '__' then list[#list + 1] = k end end "
        "  table.sort(list) return table.concat(list, ' ') end");
    ExpectAll({
        {"Names(SRepresentScence)",
         ".call .collector ChgTimeInput EnableBlur EnableDownLoadRes EnableFog EnableMapMusic "
         "Fade FadeMusic GetCamera GetCurSceneName PlayMusic StopMusic SwitchMapMusic delete new "
         "new_local"},
        {"Names(SNodeMoveTypeDesc)", ""},
        {"Names(SShakeNodeProperty)", ".call .collector delete new new_local"},
        {"Names(SNodeActionLoop)", ".call .collector new new_local"},
        {"Names(SRepresentEFParam)", ".call .collector new new_local"},
        {"Names(SRepresentUnit)",
         ".call .collector AttachTo ChgEnv ChgMovement ChgPosition ChgRotation ChgScale "
         "CurveMove Destory DettachFrom EnableSelEF EnableSound ForceReleaseRes GetExportPos "
         "GetGeoData GetGeometry GetModelState GetPickFlag GetPosition GetRPData GetRepresentID "
         "GetRotation "
         "GetScreenPos GetType GetUserIndex GoOn IsValid IsVisible Move Pause PlayFaceAct Refresh "
         "ResetGeometryHandler ResetPickFlag ResetRPData ResetSoundScale ResetSoundType Seek "
         "SetAutoCameraFollow SetBaseFace SetColorHue SetFade SetHunsrus SetPosition SetRotation "
         "SetScale SetShadow SetUserIndex Shake ShowHide Unrelated delete new new_local"},
        {"Names(SEffectUnit)", ".call .collector Create Destory GetEFName PlayOneTimeEffect "
                               "Vanish delete new new_local"},
    });
    // Move and fade kinds must be objects of their declared types, so the plain numbers 1 and 2
    // are refused even on a unit without a node.
    ExpectErrors({
        {"SRepresentUnit():Move(1, nil)", "error in function 'Move'."},
        {"SRepresentUnit():SetFade(2)", "error in function 'SetFade'."},
        {"SRepresentUnit.IsValid(nil)", "invalid 'self' in function 'IsValid'"},
        {"SEffectUnit():Create('fx', 0, 0, 0, SShakeNodeProperty())",
         "error in function 'Create'."},
        {"SEffectUnit():Create('fx', 0, 0, 0, nil, 0, 5)", "error in function 'Create'."},
        {"SRepresentUnit():ResetRPData(5)", "error in function 'ResetRPData'."},
        {"SGetGRepresentScence():PlayMusic('n')", "error in function 'PlayMusic'."},
        {"SDirToYaw('x')", "error in function 'SDirToYaw'."},
    });
}

// A unit's moves over the logic's graphics interface and a journalling facade, which shows the
// bytes of the description the facade is handed.
class RepresentUnitMoveTest : public ClientScriptTest
{
protected:
    // Keep holds every buffer that Bytes makes. Without it, collection could free a buffer while
    // the script has only the address from GetPtr.
    void SetUp() override
    {
        // Create in the script below needs a facade to make its node, so the adapter is set first.
        SLogicEnv::Get().logicGraphic = &m_adapter;
        // Bytes(n): a buffer of exactly n bytes; Kind(k): a move kind k, made of a script's
        // bytes.
        Run("Keep = {} function Bytes(n) local p = SBinaryPacker() p:ChkReinit(n, 0) "
            "  Keep[#Keep + 1] = p return p end "
            "function Kind(k) local p = Bytes(4) p:WriteInt(k) "
            "  return tolua.cast(p:GetPtr(), 'SMoveScenenodeType') end "
            "e = SEffectUnit() created = e:Create('fx', 1, 2, 3)");
        // Create's own calls are forgotten; its result stays in the global created, which the
        // tests assert first because a move needs a node.
        m_recorder.Calls.clear();
    }

    void TearDown() override
    {
        // Dropping the unit and the buffers before the collection lets the unit release its node
        // while the adapter is still set.
        Run("e = nil Keep = nil collectgarbage('collect')");
        SLogicEnv::Get().logicGraphic = nullptr;
    }

    // The facade's calls of MoveSceneNodeByDesc since the last look, from the kind on.
    Calls Moves()
    {
        Calls moves;
        const std::string op = "MoveSceneNodeByDesc(";
        for (const std::string& call : m_recorder.Calls)
        {
            // Cutting up to the first comma removes the node number, so the expected texts start
            // at the move kind.
            if (call.compare(0, op.size(), op) == 0)
                moves.push_back(call.substr(call.find(", ") + 2));
        }
        // The whole journal is emptied, not just the moves, so the next look starts afresh.
        m_recorder.Calls.clear();
        return moves;
    }

    // Declared before the adapter that takes its address: members are built in this order and
    // destroyed in reverse, so the recorder outlives the adapter.
    TGraphicRecorder m_recorder;
    SLogicGraphic m_adapter{&m_recorder};
};

TEST_F(RepresentUnitMoveTest, AMoveReadsItsDescriptionOnlyInsideMemoryAScriptMayUse)
{
    ASSERT_EQ(Eval("created"), "1");
    // Kind 0 is given 8 bytes, though its description takes 36, and kind 3 gets 39, one fewer than
    // the 40 that the flight test passes. For kind 1 the address behind Env is refused as well.
    for (const char* code : {"e:Move(Kind(0), Bytes(8):GetPtr())", "e:Move(Kind(1), Env)",
                             "e:Move(Kind(3), Bytes(39):GetPtr())"})
    {
        const std::string error = ErrorOf(code);
        EXPECT_NE(error.find("are not inside memory a script may use"), std::string::npos)
            << code << "\n"
            << error;
    }
    // The memory check comes before the facade is called, so the refused moves leave no trace.
    EXPECT_EQ(Moves(), Calls{});
    // A description inside its buffer goes as before.
    Run("d = Bytes(36) for i = 1, 9 do d:WriteInt(i) end");
    // Exactly 36 bytes, nine integers of four bytes each, are enough for kind 0, and they arrive
    // unchanged.
    EXPECT_EQ(Eval("e:Move(Kind(0), d:GetPtr())"), "1");
    const int32_t fields[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Moves(), Calls{"0, " + TGraphicRecorder::Bytes(fields, sizeof(fields)) + ")"});
}

TEST_F(RepresentUnitMoveTest, AFlightTakesNoEndFunctionFromAScript)
{
    ASSERT_EQ(Eval("created"), "1");
    // A flight to (100, 50) in 700 ms whose end function is an address the script wrote.
    Run("f = Bytes(40) for _, v in ipairs({100, 50, 700, 480, 3, 0, 3735928559, 0, 5, 0}) do "
        "  f:WriteUInt(v) end");
    // The move is carried out rather than refused, but what the script wrote after the first five
    // numbers is not passed on: 3735928559 and 5 both arrive as 0, while 100, 50, 700, 480 and 3
    // are kept.
    EXPECT_EQ(Eval("e:Move(Kind(3), f:GetPtr())"), "1");
    const SNodeMoveDesc3 flight{100, 50, 700, 480, 3, 0, 0, 0};
    EXPECT_EQ(Moves(), Calls{"3, " + TGraphicRecorder::Bytes(&flight, sizeof(flight)) + ")"});
}
} // namespace
