/*
 * Checks the facade's scene time, fog, weather, music, image unit and preload calls by the traces
 * they leave. After InitQuietly(0) the tests read recorded events, log lines or getters straight
 * after the call. After InitQuietly(1) a posted call waits as a record until RunNextPosted runs it
 * and returns the record's size, which lets a test look at the state in between. Taking the events
 * or the log empties them, so a later check sees only what came since.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphic/device/SViewport.h"
#include "tests/engine/graphic/world/TWorldFixture.h"

namespace
{
using TStrings = std::vector<std::string>;

class SGraphicSceneTimeTest : public TWorldTest
{
};

TEST_F(SGraphicSceneTimeTest, SeekSceneStepsOneSecondAtATimeThenTheRest)
{
    InitQuietly(0);
    OpenLoaded("a");
    // 2500 ms becomes steps of 1, 1 and 0.5 seconds. Within a step the order is camera actions,
    // scene, camera, controller.
    m_graphic->SeekScene(2500);
    const TStrings events = TGraphicEvents::Take();
    TStrings steps;
    // rfind with position 0 is a prefix test. It leaves other events out of the steps, while the
    // full list is kept for the check on the last event.
    for (const std::string& event : events)
        if (event.rfind("scene Update", 0) == 0 || event.rfind("map UpdateCameraActions", 0) == 0 ||
            event.rfind("camera Update", 0) == 0 || event.rfind("controller Update", 0) == 0)
            steps.push_back(event);
    EXPECT_EQ((TStrings{"map UpdateCameraActions 1", "scene Update 1", "camera Update 1",
                        "controller Update 1", "map UpdateCameraActions 1", "scene Update 1",
                        "camera Update 1", "controller Update 1", "map UpdateCameraActions 0.5",
                        "scene Update 0.5", "camera Update 0.5", "controller Update 0.5"}),
              steps);
    // The camera shake is stopped after the last step, not between steps.
    EXPECT_EQ("camera StopShake", events.back());
    EXPECT_EQ(0u, m_graphic->GetEffectCount());

    // A seek of zero still makes one scene update, with a step of 0.
    m_graphic->SeekScene(0);
    EXPECT_EQ((TStrings{"Update 0"}), Events("scene "));
}

TEST_F(SGraphicSceneTimeTest, AHugeSeekIsCappedAt600StepsAndTheRestInOne)
{
    InitQuietly(0);
    OpenLoaded("a");
    // 2000000000 ms is 2000000 seconds. 600 steps of one second leave 1999400, which go into a
    // single last update and print as 1.9994e+06. Index 599 is therefore the last whole-second
    // step and 600 the remainder.
    m_graphic->SeekScene(2000000000);
    const TStrings updates = Events("scene Update ");
    ASSERT_EQ(601u, updates.size());
    EXPECT_EQ("1", updates[599]);
    EXPECT_EQ("1.9994e+06", updates[600]);
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning: SeekScene 2000000000 ms Steps The Rest At Once"}),
              m_log.Take());
}

TEST_F(SGraphicSceneTimeTest, PauseSceneActsAtOnceAheadOfPostedRecords)
{
    InitQuietly(1);
    // This call only posts a record. The time scale stays 1 until RunNextPosted below, although
    // PauseScene, called later, has already taken effect.
    m_graphic->SetTimeDeltaDilation(2.0f);
    m_graphic->PauseScene(3);
    EXPECT_EQ(1, m_graphic->IsScenePaused());
    EXPECT_EQ(3, m_graphic->GetScenePausedValue());
    EXPECT_EQ(1.0f, m_graphic->GetTimeScale());
    EXPECT_EQ(24u, RunNextPosted());
    EXPECT_EQ(2.0f, m_graphic->GetTimeScale());
    m_graphic->GoOnScene();
    EXPECT_EQ(0, m_graphic->IsScenePaused());
    // Going on clears the paused state but keeps the value given to PauseScene.
    EXPECT_EQ(3, m_graphic->GetScenePausedValue());
}

TEST_F(SGraphicSceneTimeTest, SoundPlayRateIsClampedAndARepeatTouchesNothing)
{
    InitQuietly(0);
    // The rate is held between 1 and 2: 0.5 is raised to 1 and 3 is lowered to 2.
    m_graphic->SetSoundPlayRate(0.5f);
    EXPECT_EQ(1.0f, m_graphic->GetSoundPlayRate());
    m_graphic->SetSoundPlayRate(3.0f);
    EXPECT_EQ(2.0f, m_graphic->GetSoundPlayRate());
    // 1.9995 lies within the range but only 0.0005 from the current 2, so it counts as a repeat
    // and the rate stays exactly 2. 1.5 is far enough away to be stored.
    m_graphic->SetSoundPlayRate(1.9995f);
    EXPECT_EQ(2.0f, m_graphic->GetSoundPlayRate());
    m_graphic->SetSoundPlayRate(1.5f);
    EXPECT_EQ(1.5f, m_graphic->GetSoundPlayRate());
}

TEST_F(SGraphicSceneTimeTest, FogWeatherMusicAndFlags)
{
    InitQuietly(0);
    m_graphic->EnableSceneFog(1);
    EXPECT_NE(0u, m_graphic->GetMainView()->Flags & 0x10000u);
    m_graphic->EnableSceneFog(0);
    EXPECT_EQ(0u, m_graphic->GetMainView()->Flags & 0x10000u);

    // No map is open yet, so neither call reaches a scene or leaves an event.
    m_graphic->SetAmbientWeather("a", "rain");
    m_graphic->PlayMapMusic(1500, 2);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    OpenLoaded("a");
    m_graphic->SetAmbientWeather("a", "rain");
    // A null effect for the open map is passed on and recorded as "none". The next two calls, with
    // a null map name and with a map that is not open, leave no event.
    m_graphic->SetAmbientWeather("a", nullptr);
    m_graphic->SetAmbientWeather(nullptr, "rain");
    m_graphic->SetAmbientWeather("b", "rain");
    // Here a null effect is recorded as an empty name, unlike the "none" of the ambient weather.
    m_graphic->SetWeatherEffect("a", nullptr);
    m_graphic->SetWeatherEffect("a", "snow");
    m_graphic->UseVolumeFogImmediately(nullptr);
    // Times are given in milliseconds and reach the scene in seconds, after the other argument:
    // 1500 and 2 arrive as 2 and 1.5.
    m_graphic->PlayMapMusic(1500, 2);
    m_graphic->StopMapMusic(500, 3);
    EXPECT_EQ((TStrings{"SetAmbientWeather rain", "SetAmbientWeather none", "SetWeathEffect ",
                        "SetWeathEffect snow", "UseVolumeFogImmediately", "PlayMapMusic 2 1.5",
                        "StopMapMusic 3 0.5"}),
              Events("scene "));

    m_graphic->EnableAmbientEffect(0);
    m_graphic->DisableAmbientSound(1);
    m_graphic->StartFuzzy();
    m_graphic->SetPostEffect(4);
    EXPECT_EQ(0, m_graphic->GetAmbientEffect());
    EXPECT_EQ(1, m_graphic->IsAmbientSoundDisabled());
    EXPECT_EQ(1, m_graphic->GetFuzzy());
    EXPECT_EQ(4, m_graphic->GetPostEffect());
    m_graphic->StopFuzzy();
    EXPECT_EQ(0, m_graphic->GetFuzzy());
}

TEST_F(SGraphicSceneTimeTest, ThreadedRecordSizes)
{
    InitQuietly(1);
    // Pins the size of the record each call posts. StartFuzzy takes 16 bytes and calls with one or
    // two small numbers take 24. One name adds 256 to the 16, as in PreLoadResource with 272, and
    // two names add 512, giving 528. SetLightingPower holds a name and two floats: 16 + 256 + 8 =
    // 280. The lambdas capture nothing, so they convert to plain function pointers.
    const std::pair<void (*)(SGraphic*), uint32_t> cases[] = {
        {[](SGraphic* g) { g->EnableSceneFog(1); }, 24},
        {[](SGraphic* g) { g->UseVolumeFogImmediately(nullptr); }, 16},
        {[](SGraphic* g) { g->SetAmbientWeather("m", "e"); }, 528},
        {[](SGraphic* g) { g->SetWeatherEffect("m", "e"); }, 528},
        {[](SGraphic* g) { g->EnableAmbientEffect(1); }, 24},
        {[](SGraphic* g) { g->DisableAmbientSound(1); }, 24},
        {[](SGraphic* g) { g->PlayMapMusic(1, 2); }, 24},
        {[](SGraphic* g) { g->StopMapMusic(1, 2); }, 24},
        {[](SGraphic* g) { g->SetLightingPower("n", 1.0f, 2.0f); }, 280},
        {[](SGraphic* g) { g->SetTimeDeltaDilation(1.0f); }, 24},
        {[](SGraphic* g) { g->SeekScene(0); }, 24},
        {[](SGraphic* g) { g->SetScreenLog(1, 2); }, 24},
        {[](SGraphic* g) { g->ClearScreenLog(); }, 16},
        {[](SGraphic* g) { g->StartFuzzy(); }, 16},
        {[](SGraphic* g) { g->StopFuzzy(); }, 16},
        {[](SGraphic* g) { g->SetSoundPlayRate(1.0f); }, 24},
        {[](SGraphic* g) { g->PreLoadResource("a.STexture"); }, 272},
        {[](SGraphic* g) { g->ClearPreLoadResource(); }, 16},
        {[](SGraphic* g) { g->SetSceneNodeForceReleaseResource(1, 1); }, 24},
    };
    // The lambdas have no printable name, so a failure is reported by its position in the table.
    int32_t index = 0;
    for (const auto& c : cases)
    {
        c.first(m_graphic);
        // Each record is run before the next call posts; one left waiting would shift every later
        // size by a row.
        EXPECT_EQ(c.second, RunNextPosted()) << "case " << index;
        ++index;
    }
    // A null name posts no record at all, and RunNextPosted answers 0 when nothing waits.
    m_graphic->SetLightingPower(nullptr, 1.0f, 2.0f);
    EXPECT_EQ(0u, RunNextPosted());
}

TEST_F(SGraphicSceneTimeTest, UnthreadedTheRecordsWithoutEffectPostNothing)
{
    InitQuietly(0);
    // Threaded, these three calls post records of 280, 24 and 16 bytes; unthreaded they leave no
    // event.
    m_graphic->SetLightingPower("n", 1.0f, 2.0f);
    m_graphic->SetScreenLog(1, 2);
    m_graphic->ClearScreenLog();
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicSceneTimeTest, ImageUnitOperationsReachTheManager)
{
    InitQuietly(0);
    // A null name is answered with -1 and never reaches the manager.
    EXPECT_EQ(-1, m_graphic->CreateImageUnit(nullptr));
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    const int32_t id = m_graphic->CreateImageUnit("glow");
    const int32_t next = m_graphic->CreateImageUnit("glow");
    EXPECT_EQ(id + 1, next);
    // Drops the events of the two creations so that the expected list starts at SetPos.
    TGraphicEvents::Clear();
    m_graphic->SetImageUnitPos(id, 5, 6, 2);
    // A full turn is 65535 in this call and 65536 in the next; both arrive as 6.28319 radians.
    // With a divisor of 65536 here, 65535 would print as 6.28309. ChangeRot also records the time
    // before the angle, the reverse of the call's order.
    m_graphic->SetImageUnitRot(id, 65535);
    m_graphic->ChangeImageUnitRot(id, 65536, 300);
    m_graphic->ChangeImageUnitPos(id, 1, 2, 3, 4, 1);
    m_graphic->SetImageUnitType(id, 3);
    m_graphic->SetImageUnitAlpha(id, 0.5f);
    m_graphic->ChangeImageUnitAlpha(id, 200, 0.25f);
    m_graphic->SetImageUnitScale(id, 2.0f, 3.0f);
    m_graphic->ChangeImageUnitScale(id, 100, 4.0f, 5.0f);
    m_graphic->SetImageUnitPivot(id, 7);
    m_graphic->SeekImageUnitImage(id, 1500);
    m_graphic->PauseImageUnit(id, 1);
    m_graphic->SetImageUnitBaseCoordinate(10, 20);
    m_graphic->DestoryImageUnit(id);
    // The id is handed out at run time, so the expected lines are built from it.
    const std::string n = std::to_string(id);
    EXPECT_EQ(
        (TStrings{"SetPos " + n + " 5 6 2", "SetRot " + n + " 6.28319",
                  "ChangeRot " + n + " 300 6.28319", "ChangePos " + n + " 1 2 3 4 1",
                  "SetType " + n + " 3", "SetAlpha " + n + " 0.5", "ChangeAlpha " + n + " 200 0.25",
                  "SetScale " + n + " 2 3", "ChangeScale " + n + " 100 4 5", "SetPivot " + n + " 7",
                  "SeekImage " + n + " 1500", "Pause " + n + " 1", "SetBaseCoordinate 10 20",
                  "Destroy " + n}),
        Events("image units "));
}

TEST_F(SGraphicSceneTimeTest, ThreadedACreatedUnitIsThereForTheNextRecord)
{
    InitQuietly(1);
    // The id is returned before the creation has run, so later calls can name the unit at once.
    // Records run in posting order, which puts Create ahead of the operations that need the unit.
    const int32_t id = m_graphic->CreateImageUnit("glow");
    m_graphic->SetImageUnitPos(id, 5, 6, 2);
    m_graphic->SeekImageUnitImage(id, 10);
    m_graphic->ChangeImageUnitScale(id, 1, 2.0f, 3.0f);
    EXPECT_EQ(88u, RunNextPosted());
    EXPECT_EQ(32u, RunNextPosted());
    EXPECT_EQ(24u, RunNextPosted());
    EXPECT_EQ(32u, RunNextPosted());
    const std::string n = std::to_string(id);
    EXPECT_EQ((TStrings{"Create " + n + " glow", "SetPos " + n + " 5 6 2", "SeekImage " + n + " 10",
                        "ChangeScale " + n + " 1 2 3"}),
              Events("image units "));
}

TEST_F(SGraphicSceneTimeTest, PreloadKeepsOneEntryAndOneReferencePerPath)
{
    InitQuietly(0);
    m_graphic->PreLoadResource("rock.STexture");
    // The second request for the same path adds neither a list entry nor a reference.
    m_graphic->PreLoadResource("rock.STexture");
    ASSERT_EQ(1u, m_graphic->GetPreloadList().size());
    SGraphicObject* rock = m_graphic->GetPreloadList()[0];
    // The registry's reference and the list's.
    EXPECT_EQ(2u, rock->GetRefCount());
    // Both ways of loading log the same warning for this name, which has no extension.
    m_graphic->PreLoadResource("abc");
    m_graphic->ForceLoadResource("abc", 1);
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning: ForceLoad Res abc Invalid",
                        "Tolvek Graphic Warning: ForceLoad Res abc Invalid"}),
              m_log.Take());
    // A path that climbs out with ".." is refused with its own warning. The empty and the null
    // name are dropped silently, as the single log line shows.
    m_graphic->PreLoadResource("../x.STexture");
    m_graphic->PreLoadResource("");
    m_graphic->PreLoadResource(nullptr);
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning: Resource Name Refused: ../x.STexture"}),
              m_log.Take());
    m_graphic->ClearPreLoadResource();
    EXPECT_TRUE(m_graphic->GetPreloadList().empty());
}

TEST_F(SGraphicSceneTimeTest, ForceLoadKeepsOnlyWhenAsked)
{
    InitQuietly(0);
    // With 0 the resource loads without a warning but is not put in the kept list.
    m_graphic->ForceLoadResource("stone.STexture", 0);
    EXPECT_TRUE(m_graphic->GetKeptList().empty());
    EXPECT_TRUE(m_log.Take().empty());
    m_graphic->ForceLoadResource("stone.STexture", 1);
    // Asking again to keep the same path leaves one entry and a count of two, as with the preload
    // list.
    m_graphic->ForceLoadResource("stone.STexture", 1);
    ASSERT_EQ(1u, m_graphic->GetKeptList().size());
    EXPECT_EQ(2u, m_graphic->GetKeptList()[0]->GetRefCount());
}

TEST_F(SGraphicSceneTimeTest, ForceReleaseReachesOnlyAHeldNode)
{
    InitQuietly(0);
    AddNode(3, "tree");
    // The nonzero 3 reaches the node as 1. Id 4 is not in the node map, so the second call leaves
    // no event.
    m_graphic->SetSceneNodeForceReleaseResource(3, 3);
    m_graphic->SetSceneNodeForceReleaseResource(4, 1);
    EXPECT_EQ((TStrings{"SetForceReleaseResource tree 1"}), Events("node "));
}
} // namespace
