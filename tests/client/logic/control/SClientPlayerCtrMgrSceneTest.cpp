/*
 * Checks how the player control manager raises and ends the loading screen, the loading effect and
 * the fades. BeginEF, EndEF and SetPreloadingStyle work on words of load flags, and the tests
 * compare those bits with the calls made. Graphics calls, fades and script events all land in one
 * journal, so their order relative to each other can be checked. Time comes from a test clock that
 * the wait callback moves on, so waits take no real time.
 */
#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/support/TNoRepresentScenceServices.h"

namespace
{
using Lines = std::vector<std::string>;

// The loading effect's graphics calls, journalled; the view is 800 by 600.
class TSceneGraphic : public TLogicGraphicRecorder
{
public:
    explicit TSceneGraphic(TBenchJournal* journal) : m_journal(journal) {}
    void ForceLoadResource(const char* name, int32_t flag) override
    {
        m_journal->Call("G.ForceLoadResource", name, flag);
    }
    void GetViewportSize(int32_t* width, int32_t* height) override
    {
        *width = 800;
        *height = 600;
    }
    // Handles count up from nextHandle, so the first effect of a test gets 7, which cannot be
    // confused with the manager's -1 for no effect.
    int32_t PlayUiEffectRecord(const SUiEffectRecord& record) override
    {
        m_journal->Call("G.PlayUiEffectRecord", record.name, record.x, record.y, record.flag,
                        record.value);
        return nextHandle++;
    }
    void SetUiEffectScale(int32_t handle, int32_t percent) override
    {
        m_journal->Call("G.SetUiEffectScale", handle, percent);
    }
    void StopUiEffect(int32_t handle) override { m_journal->Call("G.StopUiEffect", handle); }

    int32_t nextHandle = 7;

private:
    TBenchJournal* m_journal;
};

// The representation scene's fades, journalled.
class TSceneFades : public TNoRepresentScenceServices
{
public:
    explicit TSceneFades(TBenchJournal* journal) : m_journal(journal)
    {
        // Installed for the lifetime of the fixture member and cleared by the destructor.
        SLogicEnv::Get().representScenceServices = this;
    }
    ~TSceneFades() override { SLogicEnv::Get().representScenceServices = nullptr; }
    void Fade(int32_t a, int32_t b) override { m_journal->Call("Scene.Fade", a, b); }

private:
    TBenchJournal* m_journal;
};

// The host's wait callback: each round moves the test clock on by 10 ms and counts.
int32_t g_sceneWaitRounds = 0;
// The test clock stands still by itself, so a wait measured on it could not end unless each round
// moved it on.
int32_t SceneWaitAdvance(void*)
{
    ++g_sceneWaitRounds;
    STimeAdvanceTestMilliSecondes(10);
    return 1;
}

class SClientPlayerCtrMgrSceneTest : public TPlayerFixture
{
protected:
    void SetUp() override
    {
        TPlayerFixture::SetUp();
        // Replaces the graphics the fixture put in place, so it has to follow the fixture's SetUp;
        // TearDown puts the maps' graphics back before the fixture ends.
        SLogicEnv::Get().logicGraphic = &m_graphic;
        // The tables must exist before Start, since the effect's name is taken from them.
        WriteNpcResTables();
        Start();
        Script().Run("rawset(_G, 'G_PlayerCtrl', false)");
        ASSERT_EQ(Ctr().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Ctr());
        STimeSetTestMilliSecondes(100000);
        g_sceneWaitRounds = 0;
        SSetHostWaitCallback(&SceneWaitAdvance, nullptr);
        Journal().Clear();
    }

    void TearDown() override
    {
        // The callback is removed first, so no later wait moves the test clock or the round count.
        SSetHostWaitCallback(nullptr, nullptr);
        Ctr().UnInit();
        SLogicEnv::Get().logicGraphic = &Maps().Graphic();
        TPlayerFixture::TearDown();
    }

    // The NPC model tables, with the loading effect's name in common.ini.
    static void WriteNpcResTables()
    {
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"ani0"}});
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                       {{"1", "hero"}});
        // The bare name "blur" is what gets played; the resource loaded for it is "blur.SEffect".
        TWriteIniTable("./settings/npc/res/common.ini", "Data", {{"CommonBlurEFName", "blur"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/res/bodyef.txt", {"body_ef_pos"}, {{"0"}});
    }

    SClientPlayerCtrMgr& Ctr() { return Net().Modules().GetPlayerCtrMgr(); }

    TSceneGraphic m_graphic{&Journal()};
    TSceneFades m_fades{&Journal()};
    TFakeRepresentCameraServices m_camera;
};

TEST_F(SClientPlayerCtrMgrSceneTest, SetPreloadingStyleSetsAndClearsBits)
{
    Ctr().SetPreloadingStyle(0x12, 1);
    Ctr().SetPreloadingStyle(0x21, 1);
    // 0x12 and 0x21 join to 0x33; taking 0x11 away leaves 0x22. Bits outside the argument stay as
    // they were.
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x33u);
    Ctr().SetPreloadingStyle(0x11, 0);
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x22u);
    // Every bit of the word is the script's to set, the highest too.
    Ctr().SetPreloadingStyle(-1, 1);
    EXPECT_EQ(Ctr().GetLoadFlags(), 0xFFFFFFFFu);
    Ctr().SetPreloadingStyle(-1, 0);
    EXPECT_EQ(Ctr().GetLoadFlags(), 0u);
}

TEST_F(SClientPlayerCtrMgrSceneTest, MarkEndEFTakesTheClock)
{
    STimeSetTestMilliSecondes(123456);
    Ctr().MarkEndEF();
    EXPECT_EQ(Ctr().GetEndEffectTime(), 123456u);
}

TEST_F(SClientPlayerCtrMgrSceneTest, TheLoadingScreenIsRaisedOnceAfterAWaitOf200Ms)
{
    const uint32_t start = SGetMilliSecondes();
    Ctr().BeginEF(0x80);
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"), Lines{"OnPlayerEvent.StartLoad()"});
    EXPECT_EQ(SGetMilliSecondes() - start, 200u);
    // 200 ms at 10 ms a round makes 20 rounds.
    EXPECT_EQ(g_sceneWaitRounds, 20);
    // 0x100 is added to the 0x80 asked for. With the flags set, the repeated call below neither
    // raises the event nor waits.
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x180u);
    Journal().Clear();
    g_sceneWaitRounds = 0;
    Ctr().BeginEF(0x80);
    EXPECT_EQ(Journal().Lines(), Lines{});
    EXPECT_EQ(g_sceneWaitRounds, 0);
}

TEST_F(SClientPlayerCtrMgrSceneTest, TheLoadingEffectPlaysCentredAtItsOwnSize)
{
    Ctr().BeginEF(0x01);
    // The centre of the 800 by 600 view is (400, 300), and 100 percent keeps the effect's own
    // size.
    EXPECT_EQ(Journal().Matching("G."), (Lines{"G.ForceLoadResource(\"blur.SEffect\", 0)",
                                               "G.PlayUiEffectRecord(\"blur\", 400, 300, 1, 1)",
                                               "G.SetUiEffectScale(7, 100)"}));
    EXPECT_EQ(Ctr().GetLoadEffectHandle(), 7);
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x01u);
    // Shown already: a second request plays nothing more.
    Journal().Clear();
    Ctr().BeginEF(0x01);
    EXPECT_EQ(Journal().Lines(), Lines{});
    // The loading screen then takes over: the effect stops.
    Ctr().BeginEF(0x80);
    EXPECT_EQ(Journal().Matching("G."), Lines{"G.StopUiEffect(7)"});
    EXPECT_EQ(Ctr().GetLoadEffectHandle(), -1);
    // 0x01 stays set although its effect was stopped; 0x80 and 0x100 join it.
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x181u);
}

TEST_F(SClientPlayerCtrMgrSceneTest, SuppressingBitsKeepTheEffectAway)
{
    // Each word asks for the effect together with a bit that suppresses it.
    for (int32_t bits : {0x101, 0x111, 0x109})
    {
        SCOPED_TRACE(bits);
        // Clears every flag, so bits left by the previous word cannot be what keeps the effect
        // away.
        Ctr().SetPreloadingStyle(-1, 0);
        Journal().Clear();
        Ctr().BeginEF(bits);
        EXPECT_EQ(Journal().Matching("G.PlayUiEffectRecord"), Lines{});
        EXPECT_EQ(Ctr().GetLoadEffectHandle(), -1);
    }
    // Without 0x100 asked for, the effect comes before the fade and the once bit.
    Ctr().SetPreloadingStyle(-1, 0);
    Journal().Clear();
    // 0x39 is 0x20, 0x10, 0x08 and 0x01 together. Both 0x10 and 0x08 also occur in the words
    // above, yet here the effect plays, and 0x100 is added only afterwards, giving 0x139.
    Ctr().BeginEF(0x39);
    EXPECT_EQ(Journal().Lines(), (Lines{"G.ForceLoadResource(\"blur.SEffect\", 0)",
                                        "G.PlayUiEffectRecord(\"blur\", 400, 300, 1, 1)",
                                        "G.SetUiEffectScale(7, 100)", "Scene.Fade(1, 500)"}));
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x139u);
}

// Given a plain number, EndEF ends what the bits name but has no word to write back to, so the
// manager's flags keep 0x8a. Given a pointer, as in the next test, it clears bits in that word.
TEST_F(SClientPlayerCtrMgrSceneTest, TheScriptsEndEFLeavesTheModulesFlags)
{
    Ctr().SetPreloadingStyle(0x8a, 1);
    Ctr().EndEF(0x8a);
    EXPECT_EQ(Journal().Lines(), (Lines{"OnRepresentEvent.EndLoadMap()", "OnPlayerEvent.StopLoad()",
                                        "Scene.Fade(0, 1000)"}));
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x8au);
}

TEST_F(SClientPlayerCtrMgrSceneTest, EndEFClearsWhatItEndsAndKeepsTheOnceBit)
{
    Ctr().BeginEF(0x01);
    uint32_t word = 0x1BBu;
    Journal().Clear();
    Ctr().EndEF(&word);
    // Of 0x1BB, which is 0x100, 0x80, 0x20, 0x10, 0x08, 0x02 and 0x01, only 0x10 is left.
    EXPECT_EQ(word, 0x10u);
    EXPECT_EQ(Ctr().GetLoadEffectHandle(), -1);
    // The effect ends by itself: nothing stops it.
    EXPECT_EQ(Journal().Matching("G."), Lines{});
    EXPECT_EQ(Journal().Matching("Scene."), Lines{"Scene.Fade(0, 1000)"});
}
} // namespace
