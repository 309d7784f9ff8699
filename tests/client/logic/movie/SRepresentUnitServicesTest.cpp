#include "client/logic/movie/SRepresentUnitServices.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    void SetUp() override
    {
        TRepresentFixture::SetUp();
        SRepresentUnitServices::Install();
        unit = units().NewEffectUnit();
        ASSERT_NE(unit, -1);
        ASSERT_EQ(units().EffectCreate(unit, "fx", 1, 2, 3, nullptr, 0, nullptr, -1), 1);
        TakeCalls();
    }
    void TearDown() override
    {
        units().DeleteUnit(unit);
        SRepresentUnitServices::Uninstall();
        TRepresentFixture::TearDown();
    }

    static IRepresentUnitServices& units() { return SGetRepresentUnitServices(); }

    int32_t unit = -1;
};

TEST_F(SRepresentUnitServicesTest, TheCallersArgumentsMapOntoTheUnitsOperations)
{
    SMoveToPosDesc toPos;
    SFlyToScreenDesc toScreen;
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

    SRepresentUnit::InstallNodeCallback();
    NodeEvent(0, 500, Address(0x70));
    graphic.Answer[0] = 11, graphic.Answer[1] = 12, graphic.Answer[2] = 13;
    EXPECT_EQ(units().GetScreenPos(unit, &x, &y), 1);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    int32_t z = 0;
    EXPECT_EQ(units().GetPosition(unit, &x, &y, &z), 1);
    EXPECT_EQ(z, 13);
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
    EXPECT_EQ(units().GetRepresentID(unit), SRepresentUnit::NO_NODE);
    EXPECT_EQ(units().SetPosition(unit, 1, 2, 3), 0);
    units().DeleteUnit(unit);
    units().DeleteUnit(-1);
    units().DeleteUnit(999);
    EXPECT_TRUE(TakeCalls().empty());

    const int32_t again = units().NewEffectUnit();
    EXPECT_EQ(again, unit);
    EXPECT_EQ(units().GetRepresentID(again), SRepresentUnit::NO_NODE);
}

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

TEST(SRepresentUnitServicesInstallTest, UninstallLeavesOtherServicesInPlace)
{
    IRepresentUnitServices other;
    SSetRepresentUnitServices(&other);
    SRepresentUnitServices::Uninstall();
    EXPECT_EQ(&SGetRepresentUnitServices(), &other);
    SRepresentUnitServices::Install();
    EXPECT_NE(&SGetRepresentUnitServices(), &other);
    SRepresentUnitServices::Uninstall();
    EXPECT_EQ(SGetRepresentUnitServices().NewEffectUnit(), -1);
}
} // namespace
