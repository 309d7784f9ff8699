/*
 * Calls the represent unit services by integer handle and compares, as text, what reaches the
 * recording facade. Each fixture puts the services into SLogicEnv, makes its units through them
 * and empties the record, so a test sees only its own calls. The tables run their cases in order
 * on one unit, and later cases use state left by earlier ones. The query tests feed in facade
 * answers or play an action, then read values back through the handle. The install test swaps the
 * installed pointer itself.
 */
#include "client/logic/movie/SRepresentUnitServices.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"
#include "tests/client/logic/movie/TRepresentFixture.h"

namespace
{
using Calls = std::vector<std::string>;

// The installed services with one effect unit on node 500.
class SRepresentUnitServicesTest : public TRepresentFixture
{
protected:
    // SGetRepresentUnitServices answers with the pointer held in SLogicEnv, so that pointer is set
    // before units() is first used. The creation calls are dropped at the end, otherwise a test's
    // first comparison would include them.
    void SetUp() override
    {
        TRepresentFixture::SetUp();
        SLogicEnv::Get().representUnitServices = &SRepresentUnitServices::Get();
        unit = units().NewEffectUnit();
        ASSERT_NE(unit, -1);
        ASSERT_EQ(units().EffectCreate(unit, "fx", 1, 2, 3, nullptr, 0, nullptr, -1), 1);
        TakeCalls();
    }
    // The unit goes first, because units() needs the services still installed. A test may have
    // deleted it already, and SetUp may have stopped with the handle at -1; DeleteUnit ignores
    // both.
    void TearDown() override
    {
        units().DeleteUnit(unit);
        SLogicEnv::Get().representUnitServices = nullptr;
        TRepresentFixture::TearDown();
    }

    static IRepresentUnitServices& units() { return SGetRepresentUnitServices(); }

    int32_t unit = -1;
};

// Order counts: DettachFrom names no parent, and the 40 it sends was kept from the AttachTo case
// before it. Argument orders differ between the two sides: SetRotation takes 10, 20, 30 and sends
// {20, 10, 30}, pitch first. SetScale passes on 1.5 but neither 1500 nor 1000, and SetShadow(2)
// becomes the pair 1, 1.
TEST_F(SRepresentUnitServicesTest, TheCallersArgumentsMapOntoTheUnitsOperations)
{
    SMoveToPosDesc toPos;
    SFlyToScreenDesc toScreen;
    // Descriptors are recorded by address as a decimal number, so the expected text is built at
    // run time. The kind in front of it follows the overload: 1 for SMoveToPosDesc, 3 for
    // SFlyToScreenDesc.
    const auto text = [](const void* p) { return std::to_string(reinterpret_cast<uintptr_t>(p)); };
    const struct
    {
        std::function<void()> call;
        std::string sent;
    } cases[] = {
        // The time comes first, the scale second: the model takes its scale at once.
        {[&] { units().ChgScale(unit, 0, 1.5f); }, "ChangeSceneNodeScale(500, 1.5, 0)"},
        {[&] { units().ChgScale(unit, 200, 2.0f); }, "ChangeSceneNodeScale(500, 2, 200)"},
        {[&] { units().SetScale(unit, 1500, 1.5f, 1000.0f); }, "SetSceneNodeScale(500, 1.5)"},
        {[&] { units().ForcePosition(unit, 7, 8, 9, "run", 3); },
         "ForceNodePosition(500, run, 7, 8, 9, 3)"},
        {[&] { units().AttachTo(unit, "saddle", 40, 1, "seat"); },
         "AttachSceneNodeTo(40, 500, saddle, 1, seat)"},
        {[&] { units().DettachFrom(unit); }, "DetachSceneNodeFrom(40, 500, 0)"},
        {[&] { units().Shake(unit, 300, 4, 9); }, "ShakeNode(500, 300, 4, 9)"},
        {[&] {
             units().ChgEnv(unit, SPosParameter{1, 2, 3}, SPosParameter{4, 5, 6});
         },
         "SetSceneNodeKinematics(500, 1, 2, 3, 4, 5, 6)"},
        {[&] { EXPECT_EQ(units().Move(unit, toPos), 1); },
         "MoveSceneNodeByDesc(500, 1, " + text(&toPos) + ")"},
        {[&] { EXPECT_EQ(units().Move(unit, toScreen), 1); },
         "MoveSceneNodeByDesc(500, 3, " + text(&toScreen) + ")"},
        {[&] { units().SetRotation(unit, 10, 20, 30); }, "SetSceneNodeRotation(500, {20, 10, 30})"},
        {[&] { units().SetFade(unit, 2, 900); }, "SetSceneNodeProperty(500, 3, 2, 900, 0, 0)"},
        {[&] { units().ShowHide(unit, 0, 1, 1250); }, "SetSceneNodeVisible(500, 0, 1, 1250)"},
        {[&] { units().SetShadow(unit, 2); }, "SetSceneNodeProperty(500, 2, 1, 1, 0, 0)"},
        {[&] { units().ChgMovement(unit, 1, 2, 3, 5); }, "AddMovement(500, {1, 2, 3}, 5)"},
        {[&] { units().ResetPickFlag(unit, 3); }, "SetSceneNodePickFlags(500, 3)"},
        {[&] { units().EnableSelEF(unit, 0); },
         "SetSceneNodeProperty(500, 5, 0, " + std::to_string(0xFF11376Au) + ", 0, 0)"},
        {[&] { units().PlayFaceAct(unit, "grin", 2); }, "PlayFacialAction(500, grin, 2, 1, 1)"},
        {[&] { units().ResetSoundScale(unit, 0.5f); }, "SetSceneNodeSoundVolume(500, 0.5)"},
        {[&] { units().ForceReleaseRes(unit, 1); }, "SetSceneNodeForceReleaseResource(500, 1)"},
        {[&] { units().Vanish(unit); }, "StopPlayEffect(500)"},
    };
    for (const auto& c : cases)
    {
        c.call();
        EXPECT_EQ(TakeCalls(), Calls{c.sent}) << c.sent;
    }
}

TEST_F(SRepresentUnitServicesTest, QueriesAnswerFromTheUnit)
{
    EXPECT_EQ(units().GetRepresentID(unit), 500u);
    EXPECT_EQ(units().IsVisible(unit), 1);
    int32_t x = -1, y = -1;
    EXPECT_EQ(units().GetScreenPos(unit, &x, &y), 0);

    // The node's address arrives through the callback: event 0 for node 500 gives it to the unit.
    // Before that GetScreenPos answers 0, afterwards 1.
    SRepresentUnit::InstallNodeCallback();
    NodeEvent(0, 500, Address(0x70));
    graphic.Answer[0] = 11, graphic.Answer[1] = 12, graphic.Answer[2] = 13;
    EXPECT_EQ(units().GetScreenPos(unit, &x, &y), 1);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    int32_t z = 0;
    EXPECT_EQ(units().GetPosition(unit, &x, &y, &z), 1);
    EXPECT_EQ(z, 13);
    // The same answer, 11, 12, 13, now reads as a rotation with pitch first, so pitch is 11 and
    // yaw is 12.
    int32_t yaw = 0, pitch = 0, roll = 0;
    EXPECT_EQ(units().GetRotation(unit, &yaw, &pitch, &roll), 1);
    EXPECT_EQ(yaw, 12);
    EXPECT_EQ(pitch, 11);
    SRepresentUnit::RemoveNodeCallback();
}

TEST_F(SRepresentUnitServicesTest, DeletingAUnitGivesItsNodeBackAndFreesItsHandle)
{
    units().DeleteUnit(unit);
    EXPECT_EQ(TakeCalls(),
              (Calls{"ResetSceneNodeCollision(500, null, null)", "DestroySceneNode(500)"}));
    EXPECT_EQ(SRepresentUnitMap::Find(500), nullptr);
    // The handle now names no unit. Queries answer NO_NODE, operations answer 0, and a second
    // delete, -1 and an unknown 999 are ignored without a facade call.
    EXPECT_EQ(units().GetRepresentID(unit), SRepresentUnit::NO_NODE);
    EXPECT_EQ(units().SetPosition(unit, 1, 2, 3), 0);
    units().DeleteUnit(unit);
    units().DeleteUnit(-1);
    units().DeleteUnit(999);
    EXPECT_TRUE(TakeCalls().empty());

    // A freed handle is given out again, but the unit behind it is new and does not inherit node
    // 500. TearDown deletes this one, since the handle equals the fixture's.
    const int32_t again = units().NewEffectUnit();
    EXPECT_EQ(again, unit);
    EXPECT_EQ(units().GetRepresentID(again), SRepresentUnit::NO_NODE);
}

// The inner block ends before the last checks because the holder's destructor is what deletes the
// unit. The fixture already took node 500, so the holder's effect gets 501.
TEST_F(SRepresentUnitServicesTest, TheHolderMakesAndDeletesAUnit)
{
    {
        SRepresentUnitHolder holder(SRepresentUnitHolder::EFFECT_UNIT);
        ASSERT_NE(holder.Get(), -1);
        EXPECT_EQ(units().EffectCreate(holder.Get(), "fx", 0, 0, 0, nullptr, 0, nullptr, -1), 1);
        EXPECT_NE(SRepresentUnitMap::Find(501), nullptr);
    }
    EXPECT_EQ(SRepresentUnitMap::Find(501), nullptr);
    EXPECT_EQ(graphic.CallsOf("DestroySceneNode"), (Calls{"DestroySceneNode(501)"}));
}

// UninstallEngineSide clears the pointer only while it still holds the services that
// InstallEngineSide set; one replaced since then stays. Installing, in contrast, overwrites
// whatever is there.
TEST(SRepresentUnitServicesInstallTest, UninstallLeavesOtherServicesInPlace)
{
    SClientServices::InstallEngineSide(nullptr);
    EXPECT_EQ(&SGetRepresentUnitServices(), &SRepresentUnitServices::Get());
    SRepresentUnitServices other;
    SLogicEnv::Get().representUnitServices = &other;
    SClientServices::UninstallEngineSide();
    EXPECT_EQ(&SGetRepresentUnitServices(), &other);
    // This second round also takes the pointer off the local `other`, which SLogicEnv would
    // otherwise still name after the object is gone.
    SClientServices::InstallEngineSide(nullptr);
    EXPECT_NE(&SGetRepresentUnitServices(), &other);
    SClientServices::UninstallEngineSide();
    EXPECT_EQ(SLogicEnv::Get().representUnitServices, nullptr);
}
} // namespace

namespace
{
// Handler for the trigger case. The recorder writes a handler as the word callback, so the test
// checks that one is passed but not which.
uint32_t IgnoreTrigger(int32_t, uint32_t, const SRepresentTriggerRecord*)
{
    return 1;
}

// The installed services with one mesh unit on node 300 and one effect unit without a node.
class SRepresentMeshServicesTest : public TRepresentFixture
{
protected:
    // NextAnimation fixes the id of the mesh's node. The effect unit gets no EffectCreate, so it
    // has a handle but no node, and the refusal cases use it as a unit of the wrong kind.
    void SetUp() override
    {
        TRepresentFixture::SetUp();
        SLogicEnv::Get().representUnitServices = &SRepresentUnitServices::Get();
        graphic.NextAnimation = 300;
        mesh = units().NewMeshUnit();
        effect = units().NewEffectUnit();
        ASSERT_NE(mesh, -1);
        SRepresentUserData user;
        user.type = 2;
        user.userIndex = 9;
        ASSERT_EQ(units().MeshCreate(mesh, 4, &user, 1), 1);
        EXPECT_EQ(TakeCalls(), (Calls{"CreateAnimation(1)", "SetSceneNodePickFlags(300, 4)"}));
    }
    void TearDown() override
    {
        units().DeleteUnit(mesh);
        units().DeleteUnit(effect);
        SLogicEnv::Get().representUnitServices = nullptr;
        TRepresentFixture::TearDown();
    }

    static IRepresentUnitServices& units() { return SGetRepresentUnitServices(); }

    int32_t mesh = -1;
    int32_t effect = -1;
};

// ExportSetAction near the top puts action A into the slots that later cases use:
// StopSlotAction(mesh, 0, 0) passes no name, yet A is sent. Flags can pick the call or be turned
// round: EnableCommonTrigger with 0 sends Sleep, EnableCallbackTrigger with 1 sends WakeUp, and
// EnableMoveRPCtrl with 0 sends EnableUseInputSpeed with 1.
TEST_F(SRepresentMeshServicesTest, TheCallersArgumentsMapOntoTheMeshUnitsOperations)
{
    const int32_t hit[7] = {1, 2, 3, 4, 5, 6, 7};
    // Body rotations go out pitch first, and a pitch of 6000 is sent as 5461. ForceBodyRotation
    // sends two calls, the set and then the force. ChgAttachedEFRot turns the effect's node 500,
    // not the mesh's 300, and orders 1, 2, 3 as {2, 3, 1}.
    const struct
    {
        std::function<void()> call;
        // A list and not one string, because an operation may send two calls and a refused one
        // sends none.
        Calls sent;
    } cases[] = {
        {[&] { units().ResetRes(mesh, 2, "hero"); }, {"SetAnimationRes(300, hero)"}},
        // (name, fade flag, count, slot, a, 1, b, rate, c) position by position.
        {[&] { units().ExportSetAction(mesh, "A", 1, 2, 0, 3, 1, 4, 0.5f, 5); },
         {"PlaySceneNodeAction(300, A, 0, 1, 0, 0.5, 3, 0.5, 0, 4, 0, 5, 0)",
          "SetTriggerProperty(300, 3, end, 300, A)"}},
        // The animation name first, the values and names after it.
        {[&] { units().SetActionTrigger(mesh, "A", &IgnoreTrigger, 1, 2, 3, 4, 5, "h", "b", "c"); },
         {"SetTriggerProperty(300, 1, callback, 1, 2, A, 3, 4, 5, h, b, c)"}},
        {[&] { units().SeekActFrame(mesh, "A", 2, 10, 20); },
         {"SeekActionByFrame(300, A, 10, 2, 20)"}},
        {[&] { units().SeekCtrlAction(mesh, "A", 100, 2, SPosParameter{}, 0, 5); },
         {"SeekControlAction(300, A, 100, 2, 5)"}},
        {[&] { units().Attach(mesh, "hat", "head"); }, {"SceneNodeAttach(300, hat, head)"}},
        {[&] { units().Dettach(mesh, "hat"); }, {"SceneNodeDetach(300, hat)"}},
        {[&] { units().SetPartColor(mesh, "x", 0x00FFFFFFu); }, {"DisableAttachColor(300, x)"}},
        {[&] { units().ChgAttachedEFRot(mesh, 500, 1, 2, 3, 100); },
         {"RotateSceneNode(500, {2, 3, 1}, 100)"}},
        {[&] { units().ShowHitEF(mesh, "hit", hit); },
         {"PlayCallBackEffect(300, 1, 2, 3, 4, 5, 6, hit)"}},
        {[&] { units().SetBodyRotation(mesh, 2, 10, 6000, 30, 7); },
         {"SetSceneNodeActionRotation(300, {5461, 10, 30}, 2, 7)"}},
        {[&] { units().ChgBodyRotation(mesh, 1, 11, 0, 0, 50, 2); },
         {"ChangeSceneNodeActionRotation(300, {0, 11, 0}, 50, 1, 2)"}},
        {[&] { units().ForceBodyRotation(mesh, 0, 1, 2, 3, 60, 7); },
         {"SetSceneNodeActionRotation(300, {2, 1, 3}, 0, 7)",
          "ForceNodeRotation(300, 0, {2, 1, 3}, 60)"}},
        {[&] { units().ResetAlpha(mesh, 1, 0.5f); }, {"EnableSceneNodeVisibleAlpha(300, 1, 0.5)"}},
        {[&] { units().EnableCameraShake(mesh, 0.25f); },
         {"SetSceneNodeProperty(300, 6, 0, 0, 0, 0.25)"}},
        {[&] { units().EnableCallbackTrigger(mesh, 1); },
         {"WakeUpSceneNodeTrigger(300, 1, null, null)"}},
        {[&] { units().EnableCommonTrigger(mesh, "A", "t", 0); },
         {"SleepSceneNodeTrigger(300, 0, t, A)"}},
        {[&] { units().EnableMoveRPCtrl(mesh, 0); }, {"EnableUseInputSpeed(300, 1)"}},
        {[&] { units().SetLogicCollision(mesh, 1, 2); }, {"SetSceneNodeLogicCollsion(300, 1, 2)"}},
        {[&] { units().SetCollisionFlag(mesh, 3); }, {"SetSceneNodeCollisionFlag(300, 3)"}},
        {[&] { units().CoverBeatEF(mesh, "b"); }, {"SetBeatenEffectName(300, b)"}},
        {[&] { units().SeekAttachedEF(mesh, 500, 9); }, {"SeekSceneNode(500, 9)"}},
        {[&] { units().StopAttachedEF(mesh, 4, 500); }, {"StopAttachedEffect(300, 500, 4)"}},
        {[&] { units().EnalbeActLoop(mesh, "A", 1); }, {"EnableSceneNodeActionLoop(300, A, 1)"}},
        {[&] { units().SetActionRate(mesh, "A", 2.0f); },
         {"SetSceneNodeActionRate(300, A, 2, 3)", "SetSceneNodeActionRate(300, A, 2, 3)"}},
        {[&] { units().StopSlotAction(mesh, 0, 0); }, {"StopSceneNodeAction(300, A, 3)"}},
        {[&] { units().SetActionDeltaRate(mesh, 1.5f); },
         {"SetSceneNodeKinematicsTimeK(300, 1.5)"}},
        {[&] { units().ForcePosition(mesh, 1, 2, 3, "run", 4); },
         {"ForceNodePosition(300, run, 1, 2, 3, 4)"}},
        {[&] { EXPECT_EQ(units().PlayAttachedEF(mesh, 4, "fx", 0, nullptr), 500u); },
         {"PlayEffect(fx, 1, 0, 300, 4, 0, 0, 0, 0, 4294967295, 0, 0, 0, 100, 1, 1, 1, 0)"}},
        // The mesh operations name no effect unit.
        {[&] { EXPECT_EQ(units().MeshCreate(effect, 0, nullptr, 1), 0); }, {}},
        {[&] { units().ExportSetAction(effect, "A", 0, 1, 2, 0, 1, 0, 1.0f, 0); }, {}},
        {[&] { units().Vanish(mesh); }, {}},
    };
    for (const auto& c : cases)
    {
        c.call();
        EXPECT_EQ(TakeCalls(), c.sent) << (c.sent.empty() ? "(nothing)" : c.sent.front());
    }
}

TEST_F(SRepresentMeshServicesTest, QueriesAnswerFromTheSlots)
{
    // A mesh that plays nothing counts as done and has no body rotation to report, which reads as
    // -1.
    EXPECT_EQ(units().IsActionDone(mesh), 1);
    EXPECT_EQ(units().GetBodyRotation(mesh, 0), -1);
    // With a count of -1 the action counts as looping, so the mesh is not done until the end is
    // reported.
    units().ExportSetAction(mesh, "A", 0, -1, 2, 0, 1, 0, 1.0f, 0);
    units().SetBodyRotation(mesh, 2, 10, 0, 0, 7);
    EXPECT_EQ(units().IsActionDone(mesh), 0);
    // The last argument is the state asked about: while A plays, 0 answers 0 and 1 answers 1;
    // after its end, 0 answers 1.
    EXPECT_EQ(units().IsActionInSlot(mesh, "A", 0), 0);
    EXPECT_EQ(units().IsActionInSlot(mesh, "A", 1), 1);
    EXPECT_EQ(units().IsActionPlayed(mesh, "A"), 1);
    EXPECT_EQ(units().IsActLooping(mesh, "A"), 1);
    EXPECT_STREQ(units().GetActionPartName(mesh, 0), "A");
    EXPECT_EQ(units().GetActionPartName(mesh, 5), nullptr);
    EXPECT_EQ(units().GetBodyRotation(mesh, 0), 10);
    EXPECT_EQ(units().GetBodyRotation(mesh, 2), 10);
    EXPECT_EQ(units().GetBodyRotation(mesh, 3), -1);
    EXPECT_EQ(units().IsActionRestoreDir(mesh, 10), 1);
    EXPECT_EQ(units().IsActionRestoreDir(mesh, 11), 0);

    // ExportSetAction registers an end trigger for node 300 and A, as the table above shows.
    // EndAction reports that end, and the mesh is done again.
    graphic.EndAction(300, "A");
    EXPECT_EQ(units().IsActionDone(mesh), 1);
    EXPECT_EQ(units().IsActionInSlot(mesh, "A", 0), 1);

    // Without the unit's node address the point is zero; with it, the facade's.
    SPosParameter point{7, 7, 7};
    units().QueryNodePoint(mesh, 1, &point);
    EXPECT_EQ(point.nX, 0);
    SRepresentUnit::InstallNodeCallback();
    NodeEvent(0, 300, Address(0x80));
    graphic.Answer[1] = 44;
    units().QueryNodePoint(mesh, 1, &point);
    EXPECT_EQ(point.nY, 44);
    SRepresentUnit::RemoveNodeCallback();

    // An effect unit and an invalid handle answer like an idle mesh: done, and A not playing.
    EXPECT_EQ(units().IsActionDone(effect), 1);
    EXPECT_EQ(units().IsActionInSlot(-1, "A", 0), 1);
}
} // namespace
