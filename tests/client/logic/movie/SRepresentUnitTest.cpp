/*
 * Exercises the units directly, without the services: an effect unit's operations, the life of its
 * node, the map from node ids to units, picking, and the editor unit. A unit gets its node id from
 * PlayEffect and its node address later through a node event; operations send the id, while the
 * position and rotation queries need the address. Node events, RefreshAll and PickUnits reach
 * units through the map, which a unit leaves when its node goes. Facade calls are compared as
 * text, and TakeCalls empties the record between steps.
 */
#include "client/logic/movie/SRepresentUnit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SEditorUnit.h"
#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"
#include "tests/client/logic/movie/TRepresentFixture.h"

namespace
{
using Calls = std::vector<std::string>;

// A unit with a node: effect units get theirs from the facade's PlayEffect (ids from 500).
class SRepresentUnitTest : public TRepresentFixture
{
protected:
    // The callback is installed first so that node events sent by the tests can reach the unit.
    // Create leaves it with node 500 but no address, which stays unknown until a test sends event
    // 0.
    void SetUp() override
    {
        TRepresentFixture::SetUp();
        SRepresentUnit::InstallNodeCallback();
        ASSERT_EQ(unit.Create("fx", 1, 2, 3, nullptr, 0, nullptr), 1);
        ASSERT_EQ(unit.GetRepresentID(), 500u);
        TakeCalls();
    }
    void TearDown() override
    {
        SRepresentUnit::RemoveNodeCallback();
        TRepresentFixture::TearDown();
    }

    SEffectUnit unit;
};

// The unit remembers whether it is shown and drops a call that would not change that, along with
// its other arguments: the second hide's 5 and 700 are not sent. The last call leaves out the time
// and gets 1250.
TEST_F(SRepresentUnitTest, ShowHideSendsOnlyAChangeOfVisibility)
{
    unit.ShowHide(1, 3, 100); // shown at creation
    unit.ShowHide(0, 2, 300);
    unit.ShowHide(0, 5, 700);
    unit.ShowHide(1, 0);
    EXPECT_EQ(TakeCalls(), (Calls{"SetSceneNodeVisible(500, 0, 2, 300)",
                                  "SetSceneNodeVisible(500, 1, 0, 1250)"}));
    EXPECT_EQ(unit.IsVisible(), 1);
}

// The unit takes yaw first and the facade pitch first, so 10, 20, 30 goes out as {20, 10, 30}.
// ChgRotation without a time sends 136.
TEST_F(SRepresentUnitTest, RotationsSendPitchFirstAndReadBackInTheUnitsOrder)
{
    unit.SetRotation(10, 20, 30);
    unit.ChgRotation(10, 20, 30);
    unit.ChgRotation(1, 2, 3, 40);
    EXPECT_EQ(TakeCalls(), (Calls{"SetSceneNodeRotation(500, {20, 10, 30})",
                                  "RotateSceneNode(500, {20, 10, 30}, 136)",
                                  "RotateSceneNode(500, {2, 1, 3}, 40)"}));

    int32_t a = -7, b = -7, c = -7;
    EXPECT_EQ(unit.GetRotation(&a, &b, &c), 0); // the node's address is not known yet
    EXPECT_EQ(a, -7);
    EXPECT_TRUE(TakeCalls().empty());

    NodeEvent(0, 500, Address(0x1000));
    // The answer is in the facade's order, so the swap is undone on the way back: the first output
    // takes Answer[1], which is 10.
    graphic.Answer[0] = 20, graphic.Answer[1] = 10, graphic.Answer[2] = 30;
    EXPECT_EQ(unit.GetRotation(&a, &b, &c), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"GetSceneNodeRotation(4096)"}));
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(c, 30);
}

// Event 0 gives the address and event 1 takes it away; the unit is found by node id. Without an
// address the queries answer 0 without asking the facade, and GetExportPos, which has no return
// code, shows x = -1.
TEST_F(SRepresentUnitTest, NodeEventsGiveAndTakeTheAddressOfTheirUnitOnly)
{
    int32_t x = -1, y = -1, z = -1;
    EXPECT_EQ(unit.GetPosition(&x, &y, &z), 0);
    EXPECT_EQ(unit.GetExportPos().x, -1);

    NodeEvent(0, 501, Address(0x2000)); // no unit has node 501
    NodeEvent(2, 500, Address(0x2000)); // not an event the units know
    EXPECT_EQ(unit.GetRPData(), nullptr);

    NodeEvent(0, 500, Address(0x3000));
    EXPECT_EQ(unit.GetRPData(), Address(0x3000));
    graphic.Answer[0] = 4, graphic.Answer[1] = 5, graphic.Answer[2] = 6;
    EXPECT_EQ(unit.GetPosition(&x, &y, &z), 1);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(z, 6);
    // GetExportPos asks the facade afresh and does not reuse the position just read, which is why
    // GetSceneNodePos is recorded twice, with 0x3000 printed as 12288.
    const SLogicVector exported = unit.GetExportPos();
    EXPECT_EQ(exported.x, 4);
    EXPECT_EQ(exported.z, 6);
    EXPECT_EQ(unit.GetScreenPos(&x, &y, &z), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"GetSceneNodePos(12288)", "GetSceneNodePos(12288)",
                                  "GetSceneNodeScreenPos(12288)"}));

    NodeEvent(1, 500, nullptr);
    EXPECT_EQ(unit.GetPosition(&x, &y, &z), 0);
    EXPECT_EQ(unit.GetScreenPos(&x, &y, &z), 0);
    EXPECT_TRUE(TakeCalls().empty());
}

// Unrelated cuts the unit loose: collision reset, geometry cleared and map entry removed, but no
// DestroySceneNode is sent.
TEST_F(SRepresentUnitTest, UnrelatedForgetsTheNodeWithoutDestroyingIt)
{
    int geometry = 0;
    unit.ResetGeometryHandler(reinterpret_cast<ILogicGeometry*>(&geometry), &geometry);
    EXPECT_EQ(unit.GetGeometry(), reinterpret_cast<ILogicGeometry*>(&geometry));
    TakeCalls();

    unit.Unrelated();
    EXPECT_EQ(TakeCalls(), (Calls{"ResetSceneNodeCollision(500, null, null)"}));
    EXPECT_FALSE(unit.IsValid());
    EXPECT_EQ(unit.GetGeometry(), nullptr);
    EXPECT_EQ(unit.GetGeoData(), nullptr);
    EXPECT_EQ(SRepresentUnitMap::Find(500), nullptr);

    // Without a node SetPosition refuses, but ForceReleaseRes still sends its call with the
    // no-node id, the largest 32-bit unsigned value, 4294967295.
    EXPECT_EQ(unit.SetPosition(1, 2, 3), 0);
    unit.ForceReleaseRes(5);
    EXPECT_EQ(TakeCalls(), (Calls{"SetSceneNodeForceReleaseResource(4294967295, 5)"}));
}

// The unit object outlives Destory with its address, effect name and map entry gone. The next
// Create gives it a new node, 501, since the recorder counts its ids up.
TEST_F(SRepresentUnitTest, DestoryGivesTheNodeBackAndLeavesTheUnitReusable)
{
    NodeEvent(0, 500, Address(0x40));
    unit.Destory();
    EXPECT_EQ(TakeCalls(),
              (Calls{"ResetSceneNodeCollision(500, null, null)", "DestroySceneNode(500)"}));
    EXPECT_FALSE(unit.IsValid());
    EXPECT_EQ(unit.GetRPData(), nullptr);
    EXPECT_STREQ(unit.GetEFName(), "");
    EXPECT_EQ(SRepresentUnitMap::Find(500), nullptr);

    EXPECT_EQ(unit.Create("again", 0, 0, 0, nullptr, 0, nullptr), 1);
    EXPECT_EQ(SRepresentUnitMap::Find(501), &unit);
}

// Each operation and what it sends for node 500.
TEST_F(SRepresentUnitTest, EachOperationSendsItsFacadeCall)
{
    SShakeNodeProperty shake;
    shake.uDuration = 300;
    shake.Power = 4;
    shake.FreqPower = 9;
    SMoveToPosDesc desc;
    const std::string descText =
        std::to_string(reinterpret_cast<uintptr_t>(static_cast<const void*>(&desc)));
    // Left-out arguments show their defaults: 136 as the time of ChgPosition and ChgScale, 1250
    // for SetFade. SetShadow turns one level into two flags: 0 gives 0, 0; 1 gives 1, 0; 2 gives
    // 1, 1. A null name for ForcePosition is sent as an empty one. SetAutoCameraFollow is the one
    // case that sends no node id.
    const struct
    {
        std::function<void()> call;
        std::string sent;
    } cases[] = {
        {[&] { EXPECT_EQ(unit.SetPosition(1, 2, 3), 1); }, "SetSceneNodePos(500, {1, 2, 3})"},
        {[&] { EXPECT_EQ(unit.ChgPosition(1, 2, 3), 1); }, "MoveSceneNode(500, {1, 2, 3}, 136)"},
        {[&] { EXPECT_EQ(unit.ChgPosition(1, 2, 3, 9), 1); }, "MoveSceneNode(500, {1, 2, 3}, 9)"},
        {[&] { EXPECT_EQ(unit.ChgMovement(4, 5, 6, 2), 1); }, "AddMovement(500, {4, 5, 6}, 2)"},
        {[&] { EXPECT_EQ(unit.Move(1, &desc), 1); },
         "MoveSceneNodeByDesc(500, 1, " + descText + ")"},
        {[&] { unit.CurveMove("curve", 7); }, "MoveSceneNodeByCameraAction(curve, 500, 7, 1, 1)"},
        {[&] { unit.ChgEnv(1, 2, 3, 4, 5, 6); }, "SetSceneNodeKinematics(500, 1, 2, 3, 4, 5, 6)"},
        {[&] { unit.EnableSound(1); }, "EnableSceneNodeSound(500, 1)"},
        {[&] { unit.SetScale(1.5f); }, "SetSceneNodeScale(500, 1.5)"},
        {[&] { unit.ChgScale(2.0f); }, "ChangeSceneNodeScale(500, 2, 136)"},
        {[&] { unit.ChgScale(2.0f, 40); }, "ChangeSceneNodeScale(500, 2, 40)"},
        {[&] { unit.SetHunsrus(8); }, "SetSceneNodeProperty(500, 0, 8, 0, 0, 0)"},
        {[&] { unit.SetColorHue(1, 2, 3); }, "SetSceneNodeProperty(500, 1, 1, 2, 3, 0)"},
        {[&] { unit.SetShadow(0); }, "SetSceneNodeProperty(500, 2, 0, 0, 0, 0)"},
        {[&] { unit.SetShadow(1); }, "SetSceneNodeProperty(500, 2, 1, 0, 0, 0)"},
        {[&] { unit.SetShadow(2); }, "SetSceneNodeProperty(500, 2, 1, 1, 0, 0)"},
        {[&] { unit.SetFade(7); }, "SetSceneNodeProperty(500, 3, 7, 1250, 0, 0)"},
        {[&] { unit.EnableSelEF(1); },
         "SetSceneNodeProperty(500, 5, 1, " + std::to_string(0xFF11376Au) + ", 0, 0)"},
        {[&] { unit.ResetPickFlag(6); }, "SetSceneNodePickFlags(500, 6)"},
        {[&] { unit.SetAutoCameraFollow(1); }, "EnableViewFocusRotByCamera(1)"},
        {[&] { unit.Shake(shake); }, "ShakeNode(500, 300, 4, 9)"},
        {[&] { unit.Seek(33); }, "SeekSceneNode(500, 33)"},
        {[&] { unit.SetBaseFace("smile"); }, "SetDefaultFaceAction(500, smile)"},
        {[&] { unit.PlayFaceAct("wink", 3); }, "PlayFacialAction(500, wink, 3, 1, 1)"},
        {[&] { unit.Pause(12); }, "PauseSceneNode(500, 12)"},
        {[&] { unit.GoOn(); }, "GoOnSceneNode(500, 0)"},
        {[&] { unit.ResetSoundType(1); }, "EnableSceneNodeSoundRollOff(500, 1)"},
        {[&] { unit.ResetSoundScale(0.5f); }, "SetSceneNodeSoundVolume(500, 0.5)"},
        {[&] { unit.ForceReleaseRes(2); }, "SetSceneNodeForceReleaseResource(500, 2)"},
        {[&] { EXPECT_EQ(unit.ForcePosition("run", 7, 8, 9, 4), 1); },
         "ForceNodePosition(500, run, 7, 8, 9, 4)"},
        {[&] { EXPECT_EQ(unit.ForcePosition(nullptr, 7, 8, 9, 1), 1); },
         "ForceNodePosition(500, , 7, 8, 9, 1)"},
    };
    for (const auto& c : cases)
    {
        c.call();
        EXPECT_EQ(TakeCalls(), Calls{c.sent}) << c.sent;
    }
    // The flags from the ResetPickFlag case are also kept in the unit.
    EXPECT_EQ(unit.GetPickFlag(), 6u);
}

TEST_F(SRepresentUnitTest, WithoutAFacadeNothingIsSentAndTheAnswersAreZero)
{
    // The address is given first, so that the queries below fail for the missing facade and not
    // for a missing address.
    NodeEvent(0, 500, Address(0x50));
    SLogicEnv::Get().logicGraphic = nullptr;
    int32_t x = -3;
    EXPECT_EQ(unit.SetPosition(1, 2, 3), 0);
    EXPECT_EQ(unit.ChgPosition(1, 2, 3), 0);
    EXPECT_EQ(unit.GetPosition(&x, &x, &x), 0);
    EXPECT_EQ(unit.ForcePosition("a", 1, 2, 3, 0), 0);
    EXPECT_EQ(unit.IsVisible(), 0);
    unit.ShowHide(0, 0);
    unit.SetRotation(1, 2, 3);
    unit.ForceReleaseRes(1);
    unit.AttachTo("p", 9, 1, nullptr);
    EXPECT_EQ(SRepresentUnitMap::PickUnits("map", 1, 0, 0, nullptr, 0, 0, nullptr), 0);
    EXPECT_EQ(x, -3);
    // The facade is put back to show what the unit kept: had the failed hide been stored, the next
    // one would be no change and would send nothing.
    SLogicEnv::Get().logicGraphic = &graphic;
    EXPECT_TRUE(TakeCalls().empty());
    unit.ShowHide(0, 0); // the hide above was not stored
    EXPECT_EQ(TakeCalls().size(), 1u);
}

// The record has room for 64 characters with the closing zero, so 63 fit and 64 do not.
TEST_F(SRepresentUnitTest, ALongerNameThanTheRecordHoldsIsRefusedNotCut)
{
    const std::string fits(63, 'n');
    const std::string tooLong(64, 'n');
    EXPECT_EQ(unit.ForcePosition(tooLong.c_str(), 7, 8, 9, 4), 0);
    // A refused call leaves the last position alone. The 0 also shows that the 1, 2, 3 given to
    // Create does not count as one.
    EXPECT_EQ(unit.GetLastPos().nX, 0);
    EXPECT_EQ(unit.ForcePosition(fits.c_str(), 7, 8, 9, 4), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"ForceNodePosition(500, " + fits + ", 7, 8, 9, 4)"}));
    EXPECT_EQ(unit.GetLastPos().nX, 7);
}

// A unit has one parent at a time: attaching to 41 first sends the detach from 40. The second
// DettachFrom finds no parent and sends nothing, which leaves four calls.
TEST_F(SRepresentUnitTest, AttachingAgainLeavesTheFirstParentFirst)
{
    unit.AttachTo("hand", 40, 1, "seat");
    unit.AttachTo("back", 41, 0, nullptr);
    unit.DettachFrom();
    unit.DettachFrom();
    EXPECT_EQ(
        TakeCalls(),
        (Calls{"AttachSceneNodeTo(40, 500, hand, 1, seat)", "DetachSceneNodeFrom(40, 500, 0)",
               "AttachSceneNodeTo(41, 500, back, 0, null)", "DetachSceneNodeFrom(41, 500, 0)"}));
}

// A movement and a forced position are both stored as the last position, and a refresh sends it as
// a plain SetSceneNodePos. Refresh covers unit 500 alone and RefreshAll both units, so 500 is sent
// twice and 501 once.
TEST_F(SRepresentUnitTest, RefreshesSendTheLastPositionAgain)
{
    SEffectUnit other;
    ASSERT_EQ(other.Create("fx", 0, 0, 0, nullptr, 0, nullptr), 1); // node 501
    unit.ChgMovement(1, 2, 3, 0);
    other.ForcePosition("", 4, 5, 6, 0);
    TakeCalls();

    unit.Refresh();
    SRepresentUnitMap::RefreshAll();
    EXPECT_EQ(TakeCalls(),
              (Calls{"SetSceneNodePos(500, {1, 2, 3})", "SetSceneNodePos(500, {1, 2, 3})",
                     "SetSceneNodePos(501, {4, 5, 6})"}));
}

TEST_F(SRepresentUnitTest, ANodeEventAfterTheUnitWasDestroyedTouchesNothing)
{
    {
        // The destructor at the end of this block gives the node back and removes the map entry.
        // Were the entry left, the events below would reach a dead object.
        SEffectUnit gone;
        ASSERT_EQ(gone.Create("fx", 0, 0, 0, nullptr, 0, nullptr), 1); // node 501
        EXPECT_EQ(SRepresentUnitMap::Find(501), &gone);
    }
    EXPECT_EQ(SRepresentUnitMap::Find(501), nullptr);
    EXPECT_EQ(graphic.CallsOf("DestroySceneNode"), (Calls{"DestroySceneNode(501)"}));
    NodeEvent(0, 501, Address(0x60));
    NodeEvent(1, 501, nullptr);
}

// Leaving the map must not depend on the facade, since an entry kept there would point to freed
// memory. The unit is made with new so that it can be destroyed after the facade is gone.
TEST_F(SRepresentUnitTest, ADestroyedUnitLeavesTheMapEvenWithoutAFacade)
{
    auto* held = new SEffectUnit();
    ASSERT_EQ(held->Create("fx", 0, 0, 0, nullptr, 0, nullptr), 1); // node 501
    SLogicEnv::Get().logicGraphic = nullptr;
    delete held;
    EXPECT_EQ(SRepresentUnitMap::Find(501), nullptr);
}

// SetUp has already installed the callback, so the test removes it and installs it again, which
// leaves the state TearDown expects. Removing is the same facade call with null.
TEST_F(SRepresentUnitTest, TheNodeCallbackIsInstalledAndRemoved)
{
    graphic.Calls.clear();
    SRepresentUnit::RemoveNodeCallback();
    SRepresentUnit::InstallNodeCallback();
    EXPECT_EQ(TakeCalls(),
              (Calls{"SetNodeEventCallBackFun(null)", "SetNodeEventCallBackFun(set)"}));
}

class SRepresentPickTest : public TRepresentFixture
{
protected:
    void SetUp() override
    {
        TRepresentFixture::SetUp();
        SRepresentUnit::InstallNodeCallback();
    }
    // The units are destroyed here, while callback and facade are still in place, and not later
    // with the fixture's members.
    void TearDown() override
    {
        units.clear();
        SRepresentUnit::RemoveNodeCallback();
        TRepresentFixture::TearDown();
    }

    // Makes `count` units from node id `first` on, each with pick flags `flags` and the
    // address id * 16.
    void MakeUnits(uint32_t first, int32_t count, uint32_t flags)
    {
        graphic.NextEffect = first;
        for (int32_t i = 0; i < count; ++i)
        {
            // Each unit has its own allocation because the map refers to it by address; units
            // stored directly in the vector would move when it grows.
            units.push_back(std::make_unique<SEffectUnit>());
            uint32_t id = 0;
            ASSERT_EQ(units.back()->Create("fx", 0, 0, 0, nullptr, flags, nullptr, -1, &id), 1);
            NodeEvent(0, id, Address(uintptr_t(id) * 16));
        }
    }

    std::vector<std::unique_ptr<SEffectUnit>> units;
};

// No pick flags share a bit with mask 0, so the list stays empty and its count, the last value
// sent, is 0. The facade's answer, kind 0 with unit 11, still reaches the result.
TEST_F(SRepresentPickTest, MaskZeroCollectsNothingButStillAsksTheFacade)
{
    MakeUnits(10, 3, 7);
    graphic.PickAnswer.kind = 0;
    graphic.PickAnswer.unit = 11;
    SScenePickResult result;
    EXPECT_EQ(SRepresentUnitMap::PickUnits("map", 0, 5, 6, &result, 0, 0, nullptr), 1);
    EXPECT_EQ(graphic.CallsOf("PickSceneNodes"),
              (Calls{"PickSceneNodes(map, 5, 6, 0, 0, null, 0)"}));
    EXPECT_TRUE(graphic.PickedNodes.empty());
    EXPECT_EQ(result.kind, 0);
    EXPECT_EQ(result.unit, 11u);
}

// Mask 3 matches flags 2 but not 4. The units are made out of id order, yet ids 100 to 399 come
// first with 300 entries, and the remaining 212 places go to 2000 to 2211. Ids 50 to 59 would head
// the list if they were not filtered out.
TEST_F(SRepresentPickTest, TheFirst512MatchingUnitsInIdOrderArePassed)
{
    MakeUnits(2000, 300, 2);
    MakeUnits(100, 300, 2);
    MakeUnits(50, 10, 4); // pick flags sharing no bit with the mask
    SLogicVectorBase reference{1, 2, 3};
    SScenePickResult result;
    result.kind = 0;
    EXPECT_EQ(SRepresentUnitMap::PickUnits(nullptr, 3, 1, 2, &result, 1, 1, &reference), 1);
    ASSERT_EQ(graphic.PickedNodes.size(), 512u);
    std::vector<void*> expected;
    for (uint32_t id = 100; id < 400; ++id)
        expected.push_back(Address(uintptr_t(id) * 16));
    for (uint32_t id = 2000; id < 2212; ++id)
        expected.push_back(Address(uintptr_t(id) * 16));
    EXPECT_EQ(graphic.PickedNodes, expected);
    const std::string referenceText =
        std::to_string(reinterpret_cast<uintptr_t>(static_cast<const void*>(&reference)));
    EXPECT_EQ(graphic.CallsOf("PickSceneNodes"),
              (Calls{"PickSceneNodes(null, 1, 2, 3, 3, " + referenceText + ", 512)"}));
    EXPECT_EQ(result.kind, 3); // the facade's answer, nothing hit
}

// A non-zero value counts as set, whatever its size: d = 5 gives 2, and c = 3 with d = 1 gives 1 +
// 2 = 3. The result pointer may be null.
TEST_F(SRepresentPickTest, TheOptionsCarryCInBitZeroAndDInBitOne)
{
    const struct
    {
        int32_t c, d;
        const char* sent;
    } cases[] = {
        {0, 0, "PickSceneNodes(m, 0, 0, 1, 0, null, 0)"},
        {1, 0, "PickSceneNodes(m, 0, 0, 1, 1, null, 0)"},
        {0, 5, "PickSceneNodes(m, 0, 0, 1, 2, null, 0)"},
        {3, 1, "PickSceneNodes(m, 0, 0, 1, 3, null, 0)"},
    };
    for (const auto& c : cases)
    {
        graphic.Calls.clear();
        SRepresentUnitMap::PickUnits("m", 1, 0, 0, nullptr, c.c, c.d, nullptr);
        EXPECT_EQ(graphic.Calls, Calls{c.sent});
    }
}

class SEffectUnitTest : public TRepresentFixture
{
};

// The record's fields end up in the PlayEffect call: 42 from DestRepId, 4, 5, 6 from DestPos, then
// 150 and 0.25. The 9s of Offset appear nowhere. The trailing 8 is an argument of Create itself,
// not part of the record.
TEST_F(SEffectUnitTest, CreatePlaysTheEffectAndEntersTheUnit)
{
    SEffectUnit unit;
    SRepresentEFParam param;
    param.DestRepId = 42;
    param.DestPos = SPosParameter{4, 5, 6};
    param.Offset = SPosParameter{9, 9, 9}; // not for a free effect
    param.Scale = 150;
    param.ShakeK = 0.25f;
    param.MoveToDest = 1;
    param.OffSetX = TVK_EffectOffSetX_Right;
    SRepresentUserData user;
    user.type = 2;
    user.userIndex = 17;
    uint32_t id = 0;
    EXPECT_EQ(unit.Create("spark", 1, 2, 3, &param, 12, &user, 8, &id), 1);
    EXPECT_EQ(id, 500u);
    EXPECT_EQ(TakeCalls(),
              (Calls{"PlayEffect(spark, 0, 0, 4294967295, 0, 1, 2, 3, 1, 42, 4, 5, 6, 150, 0.25, "
                     "1, 1, 8)",
                     "SetSceneNodePickFlags(500, 12)"}));
    EXPECT_EQ(SRepresentUnitMap::Find(500), &unit);
    EXPECT_EQ(unit.GetType(), 2);
    EXPECT_EQ(unit.GetUserIndex(), 17);
    EXPECT_EQ(unit.GetPickFlag(), 12u);
    EXPECT_STREQ(unit.GetEFName(), "spark");

    // Again over the live node: the old node goes first; defaults without a record.
    EXPECT_EQ(unit.Create("glow", 0, 0, 0, nullptr, 0, nullptr), 1);
    // Without a record the scale is 100, and the source and target ids are both 4294967295, no
    // node.
    EXPECT_EQ(TakeCalls(),
              (Calls{"ResetSceneNodeCollision(500, null, null)", "DestroySceneNode(500)",
                     "PlayEffect(glow, 0, 0, 4294967295, 0, 0, 0, 0, 0, 4294967295, 0, 0, 0, 100, "
                     "1, 1, 1, 0)",
                     "SetSceneNodePickFlags(501, 0)"}));
    EXPECT_EQ(SRepresentUnitMap::Find(500), nullptr);
    EXPECT_EQ(unit.GetType(), 0);
}

TEST_F(SEffectUnitTest, CreateRefusesWhatItCannotPlay)
{
    SEffectUnit unit;
    // An empty, null or 64-character name is refused before the facade is asked.
    EXPECT_EQ(unit.Create("", 0, 0, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(unit.Create(nullptr, 0, 0, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(unit.Create(std::string(64, 'e').c_str(), 0, 0, 0, nullptr, 0, nullptr), 0);
    EXPECT_TRUE(TakeCalls().empty());

    // Here the facade is asked but answers with no node, so Create stops before the pick flags,
    // and the unit stays invalid and out of the map.
    graphic.NextEffect = TLogicGraphicRecorder::SRepresentUnitNoNode;
    EXPECT_EQ(unit.Create("fx", 0, 0, 0, nullptr, 3, nullptr), 0);
    EXPECT_EQ(graphic.CallsOf("PlayEffect").size(), 1u);
    EXPECT_EQ(graphic.CallsOf("SetSceneNodePickFlags").size(), 0u);
    EXPECT_FALSE(unit.IsValid());
    EXPECT_EQ(SRepresentUnitMap::Count(), 0);

    SLogicEnv::Get().logicGraphic = nullptr;
    EXPECT_EQ(unit.Create("fx", 0, 0, 0, nullptr, 0, nullptr), 0);
}

// Vanish sends StopPlayEffect and makes the unit forget its node. The later Destory therefore has
// no node to give back and sends no DestroySceneNode.
TEST_F(SEffectUnitTest, VanishStopsTheEffectWithoutDestroyingIt)
{
    SEffectUnit unit;
    ASSERT_EQ(unit.Create("fx", 0, 0, 0, nullptr, 0, nullptr), 1);
    TakeCalls();
    unit.Vanish();
    EXPECT_EQ(TakeCalls(), (Calls{"StopPlayEffect(500)"}));
    EXPECT_EQ(SRepresentUnitMap::Find(500), nullptr);
    EXPECT_FALSE(unit.IsValid());
    unit.Vanish();
    unit.Destory();
    EXPECT_TRUE(TakeCalls().empty());
}

// The third value of PlayEffect is 1 here and 0 for a kept effect. The angles 1, 2, 3 are sent as
// given, without the swap that SetRotation makes.
TEST_F(SEffectUnitTest, AOneTimeEffectIsPlayedTurnedAndNotKept)
{
    EXPECT_EQ(SEffectUnit::PlayOneTimeEffect("boom", 4, 5, 6, 1, 2, 3, nullptr), 1);
    EXPECT_EQ(TakeCalls(),
              (Calls{"PlayEffect(boom, 0, 1, 4294967295, 0, 4, 5, 6, 0, 4294967295, 0, 0, 0, 100, "
                     "1, 1, 1, 0)",
                     "SetSceneNodeRotation(500, {1, 2, 3})"}));
    EXPECT_EQ(SRepresentUnitMap::Count(), 0);

    SRepresentEFParam param;
    param.ForceSrcRpId = 77;
    param.Scale = 50;
    EXPECT_EQ(SEffectUnit::PlayOneTimeEffect("boom", 0, 0, 0, 0, 0, 0, &param), 1);
    // Only the first call is compared, so this leaves open whether a rotation follows when the
    // three angles are zero. The 77 of ForceSrcRpId stands where the no-node id was.
    EXPECT_EQ(TakeCalls().front(), "PlayEffect(boom, 0, 1, 77, 0, 0, 0, 0, 0, 4294967295, 0, 0, "
                                   "0, 50, 1, 1, 1, 0)");

    graphic.NextEffect = TLogicGraphicRecorder::SRepresentUnitNoNode;
    EXPECT_EQ(SEffectUnit::PlayOneTimeEffect("boom", 0, 0, 0, 1, 2, 3, nullptr), 0);
    EXPECT_EQ(TakeCalls().size(), 1u); // no rotation for an effect that did not start
    EXPECT_EQ(
        SEffectUnit::PlayOneTimeEffect(std::string(64, 'b').c_str(), 0, 0, 0, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(TakeCalls().empty());
}

// Without an editor the show operations answer 0 and leave the unit without a node, and SDirToYaw
// returns its argument unchanged.
TEST(SEditorUnitTest, TheShowOperationsMakeNothingWithoutAnEditor)
{
    SEditorUnit unit;
    EXPECT_EQ(unit.ShowCuboidEdUnit(1, 2, 3, 4, 5, 6, 7, 8), 0);
    EXPECT_EQ(unit.ShowSphereEdUnit(1, 2, 3, 4, 5, 6), 0);
    EXPECT_EQ(unit.ShowFanCylinderEdUnit(1, 2, 3, 4, 5, 6, 7, 8), 0);
    EXPECT_EQ(unit.ShowFanrRangeFanRingEdUnit(1, 2, 3, 4, 5, 6, 7, 8, 9), 0);
    EXPECT_FALSE(unit.IsValid());
    EXPECT_EQ(SDirToYaw(12345), 12345);
}
} // namespace
