/*
 * Checks how SRepresentScence opens, switches, drops and closes maps and how it handles their
 * music, through the text lines of a recorder installed as the graphics facade. A scene is first
 * opened and held, then made current by SwitchScene, which also closes the other held scenes;
 * scene-wide calls and picking work on the current one. Map music, its replacement and a scene's
 * own music share one on/off state, so many expectations depend on the calls made before. The last
 * tests go through the services used by the logic modules and check their install. Global pointers
 * and callbacks must be put back after each test.
 */
#include "client/logic/movie/SRepresentScence.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SRepresentScenceServices.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "engine/base/io/SStrOutput.h"
#include "tests/client/logic/movie/TSceneRecorder.h"
#include "tests/client/logic/support/TClientScriptEnv.h"

namespace
{
using Calls = std::vector<std::string>;

// "A.PlaySound(name, 1, 0, -1, 0, 0.1, 1, -1)" and the fade-in that follows it.
Calls FadeIn(const std::string& name)
{
    // The sound starts at 0.1, where a play without a fade has 1, and the second call then raises
    // it over 1500 ms. The closing 1 means fading in.
    return {"A.PlaySound(" + name + ", 1, 0, -1, 0, 0.1, 1, -1)",
            "A.IncreaseSound(" + name + ", 1500, 1, -1, 1)"};
}

// Differs from the second call of a fade-in in its last argument alone: 0 fades out, 1 fades in.
std::string FadeOut(const std::string& name)
{
    return "A.IncreaseSound(" + name + ", 1500, 1, -1, 0)";
}

// Puts several call lists together in order, so that expectations can mix single lines with the
// two-line fade-in.
Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A scene over a recording facade with an audio system.
class SRepresentScenceTest : public ::testing::Test
{
protected:
    void SetUp() override { SLogicEnv::Get().logicGraphic = &graphic; }
    // Runs before the fixture's members are destroyed, so the scene goes away with no facade
    // installed.
    void TearDown() override { SLogicEnv::Get().logicGraphic = nullptr; }

    // Hands over the lines recorded so far and leaves the recorder empty for the next check.
    Calls TakeCalls()
    {
        Calls calls;
        calls.swap(graphic.Calls);
        return calls;
    }

    TSceneRecorder graphic;
    SRepresentScence scene;
};

// Map music counts as on before any scene is opened. The global scene is one lasting object, the
// same at each request, and separate from the one the fixture owns.
TEST_F(SRepresentScenceTest, ANewSceneHasTheDefaults)
{
    EXPECT_STREQ(scene.GetCurSceneName(), "");
    EXPECT_STREQ(scene.GetOpenedSceneName(), "");
    EXPECT_EQ(scene.IsMapMusicOn(), 1u);
    EXPECT_EQ(scene.GetCamera().GetTarget(), -1);
    ASSERT_NE(SGetGRepresentScence(), nullptr);
    EXPECT_EQ(SGetGRepresentScence(), SGetGRepresentScence());
    EXPECT_NE(SGetGRepresentScence(), &scene);
}

TEST_F(SRepresentScenceTest, OpenSceneOpensOnceAndReturnsOneForTheOpenedScene)
{
    // Model 4 is set so that the 2 read after the open must come from a reset. That reset is
    // silent: the open records OpenMap alone.
    scene.GetCamera().SetDefCtrlModel(4);
    TakeCalls();
    EXPECT_EQ(scene.OpenScene("a"), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"OpenMap(a)"}));
    EXPECT_EQ(scene.GetCamera().GetControlModel(), 2u) << "the camera's model is reset";
    // Opening the scene that is already open answers 1 without a facade call, so callers may ask
    // again freely.
    EXPECT_EQ(scene.OpenScene("a"), 1);
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_EQ(scene.IsSceneHeld("a"), 1);
    EXPECT_EQ(scene.IsMapMusicOn(), 1u);
}

TEST_F(SRepresentScenceTest, OpenSceneOfAHeldSceneClosesTheOpenedOneAndOpensNothing)
{
    ASSERT_EQ(scene.OpenScene("a"), 1);
    // Loads "b" beside the opened "a" without replacing it. The later OpenScene("b") therefore has
    // nothing to load: it closes "a" and takes "b" over as the opened scene.
    scene.OpenSceneOnce("b");
    // Switched off so that the 1 expected below has to come from OpenScene, which turns the map
    // music state back on.
    scene.EnableMapMusic(0);
    TakeCalls();
    EXPECT_EQ(scene.OpenScene("b"), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"CloseMap(a)"}));
    EXPECT_EQ(scene.IsMapMusicOn(), 1u);
    EXPECT_EQ(scene.IsSceneHeld("a"), 0);
    EXPECT_STREQ(scene.GetOpenedSceneName(), "b");
}

// Names may have up to 63 characters. One of 64 is refused before anything is sent, not cut, so it
// cannot open or close a map by mistake.
TEST_F(SRepresentScenceTest, OpenSceneRefusesNoNameALongNameAndAMapNotOpened)
{
    EXPECT_EQ(scene.OpenScene(nullptr), 0);
    EXPECT_EQ(scene.OpenScene(""), 0);
    EXPECT_EQ(scene.OpenScene(std::string(64, 's').c_str()), 0);
    EXPECT_EQ(TakeCalls(), Calls{});

    const std::string longest(63, 's');
    EXPECT_EQ(scene.OpenScene(longest.c_str()), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"OpenMap(" + longest + ")"}));

    // The earlier scene is closed before the new one is requested, so a refusal by the facade
    // leaves no scene open: the opened name is empty, not the longest name again.
    graphic.OpenAnswer = 0;
    EXPECT_EQ(scene.OpenScene("bad"), 0);
    EXPECT_EQ(TakeCalls(), (Calls{"CloseMap(" + longest + ")", "OpenMap(bad)"}));
    EXPECT_EQ(scene.IsSceneHeld("bad"), 0);
    EXPECT_STREQ(scene.GetOpenedSceneName(), "");
    // Nothing was opened: asking again tries again instead of answering 1.
    graphic.OpenAnswer = 1;
    EXPECT_EQ(scene.OpenScene("bad"), 1);
    EXPECT_EQ(TakeCalls(), (Calls{"OpenMap(bad)"}));
}

TEST_F(SRepresentScenceTest, WithoutAFacadeNoSceneOpensAndTheOpenFails)
{
    // Without graphics nothing is opened: the open says so instead of answering 1, and
    // nothing is held that a later switch could take for loaded.
    SLogicEnv::Get().logicGraphic = nullptr;
    EXPECT_EQ(scene.OpenScene("a"), 0);
    EXPECT_EQ(scene.IsSceneHeld("a"), 0);
    EXPECT_STREQ(scene.GetOpenedSceneName(), "");
    EXPECT_EQ(scene.OpenSceneOnce("b"), 0);
    EXPECT_EQ(scene.IsSceneHeld("b"), 0);
    scene.SwitchScene("a");
    EXPECT_STREQ(scene.GetCurSceneName(), "") << "switching needs the facade";
    EXPECT_TRUE(graphic.Calls.empty());
}

// Sets up three scenes in three states: "current" is switched to, "held" is merely loaded, and
// "other" is opened but not switched to. Dropping treats the last two alike and leaves the first
// alone.
TEST_F(SRepresentScenceTest, DropSceneForgetsAFailedSceneAndClosesIt)
{
    scene.OpenSceneOnce("current");
    scene.SwitchScene("current");
    scene.OpenSceneOnce("held");
    ASSERT_EQ(scene.OpenScene("other"), 1);
    TakeCalls();
    // A held scene and the opened one are closed and forgotten; the current one stays.
    scene.DropScene("held");
    EXPECT_EQ(scene.IsSceneHeld("held"), 0);
    scene.DropScene("current");
    EXPECT_EQ(scene.IsSceneHeld("current"), 1) << "the current scene is not dropped";
    scene.DropScene("other");
    EXPECT_EQ(scene.IsSceneHeld("other"), 0);
    EXPECT_STREQ(scene.GetOpenedSceneName(), "");
    EXPECT_EQ(TakeCalls(), (Calls{"CloseMap(held)", "CloseMap(other)"}));
    // Dropping a name that is not held sends no CloseMap.
    scene.DropScene("unknown");
    EXPECT_TRUE(TakeCalls().empty());
}

// Both the scene's music and the replacement for the map music are faded out before the map is
// closed, the scene's music first. Afterwards all names are empty and the music state is off, so a
// second close finds nothing to do.
TEST_F(SRepresentScenceTest, CloseSceneFadesTheMusicAndForgetsTheScene)
{
    ASSERT_EQ(scene.OpenScene("a"), 1);
    scene.SwitchScene("a");
    scene.SetMapMusic("r");
    scene.SwitchMapMusic("m", 1, 0);
    TakeCalls();
    scene.CloseScene();
    EXPECT_EQ(TakeCalls(), (Calls{FadeOut("m"), FadeOut("r"), "CloseMap(a)"}));
    EXPECT_STREQ(scene.GetCurSceneName(), "");
    EXPECT_STREQ(scene.GetOpenedSceneName(), "");
    EXPECT_STREQ(scene.GetMapMusicReplacement(), "");
    EXPECT_EQ(scene.IsSceneHeld("a"), 0);
    EXPECT_EQ(scene.IsMapMusicOn(), 0u);
    scene.CloseScene();
    EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(SRepresentScenceTest, SwitchSceneResendsTheUnitsAndReleasesTheOtherHeldScenes)
{
    // Installed by a static call and so not tied to this test's objects. The matching
    // RemoveNodeCallback at the end keeps it from reaching later tests.
    SRepresentUnit::InstallNodeCallback();
    SEffectUnit unit;
    ASSERT_EQ(unit.Create("fx", 0, 0, 0, nullptr, 0, nullptr), 1);
    // Gives the unit a position to send again. The line SetSceneNodePos(500, {1, 2, 3}) after each
    // SwitchMap shows that units are placed anew in the scene that becomes current.
    ASSERT_EQ(unit.SetPosition(1, 2, 3), 1);
    ASSERT_EQ(scene.OpenScene("a"), 1);
    scene.OpenSceneOnce("b");
    scene.OpenSceneOnce("c");
    TakeCalls();

    // The order matters here: the map is switched, then the unit is placed, and only then are "b"
    // and "c" closed, when they can no longer be the current map.
    scene.SwitchScene(""); // the opened scene
    EXPECT_EQ(TakeCalls(), (Calls{"SwitchMap(a)", "SetSceneNodePos(500, {1, 2, 3})", "CloseMap(b)",
                                  "CloseMap(c)"}));
    EXPECT_STREQ(scene.GetCurSceneName(), "a");
    EXPECT_EQ(scene.IsSceneHeld("b") + scene.IsSceneHeld("c"), 0);
    EXPECT_EQ(scene.IsSceneHeld("a"), 1);

    // Neither switching to the current scene nor a name of 64 characters has any effect.
    scene.SwitchScene("a");
    scene.SwitchScene(std::string(64, 's').c_str());
    EXPECT_EQ(TakeCalls(), Calls{});

    // Opened twice but recorded once, since a held scene is not opened again. Switching to "d"
    // then closes "a", so a scene that was current is released like any other held one.
    scene.OpenSceneOnce("d");
    scene.OpenSceneOnce("d");
    scene.SwitchScene("d");
    EXPECT_EQ(TakeCalls(), (Calls{"OpenMap(d)", "SwitchMap(d)", "SetSceneNodePos(500, {1, 2, 3})",
                                  "CloseMap(a)"}));
    // Destroyed before the callback is removed and while the facade is still installed.
    unit.Destory();
    SRepresentUnit::RemoveNodeCallback();
}

// A scene the facade refused starts no load and reports none: it is not held, so that a switch
// does not wait for it, and a later open tries again. Each refusal says why.
TEST_F(SRepresentScenceTest, OpenSceneOnceHoldsOnlyWhatTheFacadeOpened)
{
    // Collects the client log in a local object, so the log has to be set back to null before this
    // test returns.
    SStrOutput log;
    SSetClientLog(&log);
    graphic.OpenAnswer = 0;
    EXPECT_EQ(scene.OpenSceneOnce("b"), 0);
    EXPECT_EQ(scene.IsSceneHeld("b"), 0);
    EXPECT_EQ(scene.OpenSceneOnce(std::string(64, 'b').c_str()), 0);
    EXPECT_EQ(scene.OpenSceneOnce(""), 0);
    EXPECT_EQ(scene.OpenSceneOnce(nullptr), 0);
    EXPECT_EQ(TakeCalls(), (Calls{"OpenMap(b)"}));
    SSetClientLog(nullptr);
    // Four refusals give four lines, in the order of the calls. The name of 64 characters appears
    // cut to 63 and followed by three dots. Null and empty names share the same message. Only the
    // first refusal reached the facade; the others were decided before it.
    EXPECT_EQ(log.GetString(), "Scene b not opened: the map was refused\n"
                               "Scene " +
                                   std::string(63, 'b') +
                                   "... not opened: its name is longer than 63 characters\n"
                                   "Scene not opened: it has no name\n"
                                   "Scene not opened: it has no name\n");
    graphic.OpenAnswer = 1;
    EXPECT_EQ(scene.OpenSceneOnce("b"), 1);
    EXPECT_EQ(scene.IsSceneHeld("b"), 1);
    EXPECT_EQ(scene.OpenSceneOnce("b"), 1) << "held: nothing is opened again";
    EXPECT_EQ(TakeCalls(), (Calls{"OpenMap(b)"}));
    EXPECT_EQ(scene.IsSceneHeld(nullptr), 0);
}

// The current scene "a" is put in front of the curve set and weather calls. A curve set with the
// same name as the scene sends nothing, so the four curve calls leave two lines, both for "set".
TEST_F(SRepresentScenceTest, SceneWideCallsAddressTheCurrentScene)
{
    ASSERT_EQ(scene.OpenScene("a"), 1);
    scene.SwitchScene("a");
    TakeCalls();
    scene.LoadSceneCurves("a");
    scene.UnloadSceneCurves("a");
    scene.LoadSceneCurves("set");
    scene.UnloadSceneCurves("set");
    scene.SetWeather("rain");
    scene.EnableFog(1);
    scene.EnableBlur(1);
    scene.EnableBlur(0);
    scene.ChgTimeInput(0.5f);
    scene.EnableDownLoadRes(1);
    EXPECT_EQ(TakeCalls(),
              (Calls{"LoadMapCurve(a, set)", "UnLoadMapCurve(a, set)", "SetAmbientWeather(a, rain)",
                     "EnableSceneFog(1)", "StartFuzzy()", "StopFuzzy()",
                     "SetTimeDeltaDilation(0.5)", "EnableDownLoadRes(1)"}));
}

TEST_F(SRepresentScenceTest, PickUnitsNeedsACurrentScene)
{
    // Picking searches the current scene, so before a switch it returns 0 and does not ask the
    // facade.
    SScenePickResult result;
    EXPECT_EQ(scene.PickUnits(7, 10, 20, &result, 0, 0, nullptr), 0);
    EXPECT_EQ(TakeCalls(), Calls{});

    ASSERT_EQ(scene.OpenScene("a"), 1);
    scene.SwitchScene("a");
    TakeCalls();
    // What the recorder will answer. The unit 44 has to arrive in the caller's result unchanged.
    graphic.PickAnswer.kind = 0;
    graphic.PickAnswer.unit = 44;
    EXPECT_EQ(scene.PickUnits(7, 10, 20, &result, 0, 0, nullptr), 1);
    // The arguments change order on the way: the 7 that comes first in PickUnits follows the
    // screen point 10, 20 in the facade call.
    EXPECT_EQ(TakeCalls(), (Calls{"PickSceneNodes(a, 10, 20, 7, 0, null, 0)"}));
    EXPECT_EQ(result.unit, 44u);
}

// The first scene music stops the map music and silences the ambient sound. After that the state
// is off, so later switches send neither again. Forcing the same name repeats the fade-in with no
// fade-out before it; a new name fades the old one out first.
TEST_F(SRepresentScenceTest, SwitchMapMusicPlaysANewNameOnceUnlessForced)
{
    scene.SwitchMapMusic("m", 1, 0);
    EXPECT_EQ(TakeCalls(),
              Join({{"StopMapMusic(2000, 3)", "DisableAmbientSound(1)"}, FadeIn("m")}));
    EXPECT_EQ(scene.IsMapMusicOn(), 0u);
    scene.SwitchMapMusic("m", 1, 0);
    EXPECT_EQ(TakeCalls(), Calls{});
    scene.SwitchMapMusic("m", 1, 1);
    EXPECT_EQ(TakeCalls(), FadeIn("m"));
    scene.SwitchMapMusic("n", 1, 0);
    EXPECT_EQ(TakeCalls(), Join({{FadeOut("m")}, FadeIn("n")}));
    EXPECT_STREQ(scene.GetSceneMusic(), "n");
}

TEST_F(SRepresentScenceTest, SwitchMapMusicWithoutANameGivesTheMapMusicBack)
{
    // Force does not help here: with the map music on and no scene music playing there is nothing
    // to give back.
    scene.SwitchMapMusic("", 1, 1);
    EXPECT_EQ(TakeCalls(), Calls{}) << "the map music is on already";

    scene.SwitchMapMusic("m", 1, 0);
    TakeCalls();
    // The reverse of the first switch: the map music returns, the ambient sound is enabled again,
    // and "m" is faded out last.
    scene.SwitchMapMusic("", 1, 1);
    EXPECT_EQ(TakeCalls(),
              (Calls{"PlayMapMusic(3000, 3)", "DisableAmbientSound(0)", FadeOut("m")}));
    EXPECT_STREQ(scene.GetSceneMusic(), "");
    EXPECT_EQ(scene.IsMapMusicOn(), 1u);
}

// A replacement plays in place of the map's own music but still counts as map music. The state
// stays 1 and the ambient sound is left enabled, unlike with scene music.
TEST_F(SRepresentScenceTest, SetMapMusicStopsTheMapsOwnMusicAndFadesTheReplacementIn)
{
    scene.SetMapMusic("r");
    EXPECT_EQ(TakeCalls(),
              Join({{"StopMapMusic(2000, 3)"}, FadeIn("r"), {"DisableAmbientSound(0)"}}));
    EXPECT_EQ(scene.IsMapMusicOn(), 1u);

    // Turning the map music off stops the map's own music and fades the replacement too. Asking a
    // second time sends nothing, because the state is already off.
    scene.EnableMapMusic(0);
    EXPECT_EQ(TakeCalls(),
              (Calls{"StopMapMusic(2000, 3)", FadeOut("r"), "DisableAmbientSound(1)"}));
    scene.EnableMapMusic(0);
    EXPECT_EQ(TakeCalls(), Calls{});

    // Null and a name of 64 characters are refused and leave "r" in place. The empty name below is
    // different: it is a valid request that removes the replacement.
    scene.SetMapMusic(nullptr);
    scene.SetMapMusic(std::string(64, 'r').c_str());
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_STREQ(scene.GetMapMusicReplacement(), "r");

    scene.SetMapMusic(""); // no replacement: the map's own music
    EXPECT_EQ(TakeCalls(), (Calls{"PlayMapMusic(3000, 3)", "DisableAmbientSound(0)"}));
}

// A node of -1 means that the sound belongs to no node. The last argument, 9, reaches the facade
// only in the row with a node and without a fade.
TEST_F(SRepresentScenceTest, PlayMusicByFadeAndNode)
{
    struct Case
    {
        int32_t fade;
        int32_t node;
        Calls calls;
    };
    const Case cases[] = {
        {0, -1, {"A.PlaySound(s, 0, 0, -1, 0, 1, 1, -1)"}},
        {0, 5, {"A.PlayNodeSound(s, 0, 5, 1, 9, 1, -1)"}},
        {1, -1, {"A.PlaySound(s, 0, 0, -1, 0, 0.1, 1, -1)", "A.IncreaseSound(s, 1500, 1, -1, 1)"}},
        {1, 5, {"A.IncreaseSound(s, 1500, 1, -1, 1)"}},
    };
    for (const Case& c : cases)
    {
        scene.PlayMusic("s", 0, c.fade, c.node, 9);
        EXPECT_EQ(TakeCalls(), c.calls) << "fade " << c.fade << ", node " << c.node;
    }
    // StopMusic is a fade-out too, giving the same line as FadeMusic with 0, not an abrupt stop.
    scene.StopMusic("s");
    scene.FadeMusic("s", 1);
    scene.FadeMusic("s", 0);
    EXPECT_EQ(TakeCalls(),
              (Calls{FadeOut("s"), "A.IncreaseSound(s, 1500, 1, -1, 1)", FadeOut("s")}));
}

TEST_F(SRepresentScenceTest, MusicNeedsAnAudioSystemAndAName)
{
    const std::string tooLong(64, 'm');
    // The cast is needed because all entries of the list must have one type; a bare nullptr would
    // not match the strings. Null, empty and 64 characters are the three kinds of name refused
    // here.
    for (const char* name : {static_cast<const char*>(nullptr), "", tooLong.c_str()})
    {
        scene.PlayMusic(name, 1, 0, -1, 0);
        scene.StopMusic(name);
        scene.FadeMusic(name, 1);
    }
    scene.SwitchMapMusic(tooLong.c_str(), 1, 1);
    EXPECT_EQ(TakeCalls(), Calls{});

    // Without an audio system the music calls must also leave the stored state alone. Otherwise a
    // name would count as playing and a later request for it would be skipped.
    graphic.HasAudio = false;
    scene.SwitchMapMusic("m", 1, 1);
    scene.SetMapMusic("r");
    scene.PlayMusic("m", 1, 1, -1, 0);
    EXPECT_EQ(TakeCalls(), Calls{});
    EXPECT_EQ(scene.IsMapMusicOn(), 1u);
    EXPECT_STREQ(scene.GetMapMusicReplacement(), "");
    EXPECT_STREQ(scene.GetSceneMusic(), "");
}

// Flag 0 raises the fade-out event and anything else the fade-in, as the 2 shows. The time is
// passed to the handler unchanged, so the script sees 500, 300 and 7 in the order of the calls.
TEST_F(SRepresentScenceTest, FadeRaisesTheScriptEventsOfTheFlag)
{
    TClientScriptEnv script;
    script.Run("Seen = '' OnPlayerEvent = {"
               " SceneStartFadeIn = function(v) Seen = Seen .. 'in' .. v .. ' ' end,"
               " SceneStartFadeOut = function(v) Seen = Seen .. 'out' .. v .. ' ' end }");
    scene.Fade(1, 500);
    scene.Fade(0, 300);
    scene.Fade(2, 7);
    EXPECT_EQ(script.Text("Seen"), "in500 out300 in7 ");
}

TEST_F(SRepresentScenceTest, FadeWithoutAnEnvironmentOrAHandlerDoesNothing)
{
    // No script environment exists yet at this point. The second call runs with one that has no
    // handlers, and the empty print output shows that this is not reported as an error.
    scene.Fade(1, 500);
    TClientScriptEnv script;
    scene.Fade(1, 500);
    EXPECT_EQ(script.Printed, "");
}

// The scene services of the logic modules over a scene of the test.
class SRepresentScenceServicesTest : public SRepresentScenceTest
{
protected:
    // Keeps the order of the base class: the facade first, then the services that rely on it.
    // TearDown goes the other way.
    void SetUp() override
    {
        SRepresentScenceTest::SetUp();
        SLogicEnv::Get().representScenceServices = &services;
    }
    void TearDown() override
    {
        SLogicEnv::Get().representScenceServices = nullptr;
        SRepresentScenceTest::TearDown();
    }

    // Built after the base class members, so the scene it works on already exists.
    SRepresentScenceServices services{scene};
};

TEST_F(SRepresentScenceServicesTest, TheSceneSwitchOfThePlayerControlMapsOntoTheScene)
{
    IRepresentScenceServices& s = SGetRepresentScenceServices();
    EXPECT_EQ(s.HasScene("a"), 0);
    s.OpenSceneOnce("a");
    EXPECT_EQ(s.HasScene("a"), 1);
    // The scene is already held from OpenSceneOnce, so this opens no map again and "OpenMap(a)"
    // appears once in the list. ActivateScene is what sends the SwitchMap.
    s.LoadScene("a");
    s.ActivateScene("a");
    s.SetMapMusicName("r");
    s.SetWeather("rain");
    EXPECT_STREQ(s.GetCurSceneName(), "a");
    EXPECT_EQ(TakeCalls(), Join({{"OpenMap(a)", "SwitchMap(a)", "StopMapMusic(2000, 3)"},
                                 FadeIn("r"),
                                 {"DisableAmbientSound(0)", "SetAmbientWeather(a, rain)"}}));
}

TEST_F(SRepresentScenceServicesTest, PicksAndOwnersGoThroughTheUnitMap)
{
    IRepresentScenceServices& s = SGetRepresentScenceServices();
    SScenePickResult result;
    // Set to 0 so that the 3 read after the pick must have been written. The services mark a
    // failed pick in the result itself, as the caller gets no return value to check here.
    result.kind = 0;
    s.PickUnits(10, 20, 7, 1, nullptr, &result);
    EXPECT_EQ(result.kind, 3) << "nothing picked without a current scene";

    ASSERT_EQ(scene.OpenScene("a"), 1);
    scene.SwitchScene("a");
    TakeCalls();
    graphic.PickAnswer.kind = 1;
    const SLogicVectorBase reference{1, 2, 3};
    s.PickUnits(10, 20, 7, 1, &reference, &result);
    EXPECT_EQ(result.kind, 1);
    ASSERT_EQ(graphic.Calls.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line. The part after it, which holds the reference point, is left out of the
    // comparison.
    EXPECT_EQ(graphic.Calls[0].rfind("PickSceneNodes(a, 10, 20, 7, 1, ", 0), 0u)
        << graphic.Calls[0];

    SRepresentUnit::InstallNodeCallback();
    SEffectUnit unit;
    // The owner is attached to the unit when it is created and found again by the unit's represent
    // id.
    SRepresentUserData user;
    user.type = 2;
    user.userIndex = 31;
    ASSERT_EQ(unit.Create("fx", 1, 2, 3, nullptr, 0, &user), 1);
    int32_t kind = 0, index = 0;
    EXPECT_EQ(s.FindUnitOwner(unit.GetRepresentID(), &kind, &index), 1);
    // Both outputs are checked in one number: type 2 and index 31 give 2 * 100 + 31 = 231. An id
    // that belongs to no unit returns 0.
    EXPECT_EQ(kind * 100 + index, 231);
    EXPECT_EQ(s.FindUnitOwner(9999, &kind, &index), 0);
    unit.Destory();
    SRepresentUnit::RemoveNodeCallback();
}

TEST_F(SRepresentScenceServicesTest, MusicAndEffectsMapOntoTheScene)
{
    IRepresentScenceServices& s = SGetRepresentScenceServices();
    s.PlayMusic("p", 1, 0, 5, 2);
    s.StopMusic("p");
    s.SwitchMapMusic("m", 1, 1);
    // The switch to "m" turned the map music off, so this turns it on again. Unlike a switch to an
    // empty name it does not fade "m" out, and the list has no such line.
    s.EnableMapMusic(1);
    s.EnableFog(0);
    s.EnableBlur(1);
    EXPECT_EQ(TakeCalls(), Join({{"A.PlayNodeSound(p, 1, 5, 1, 2, 1, -1)", FadeOut("p"),
                                  "StopMapMusic(2000, 3)", "DisableAmbientSound(1)"},
                                 FadeIn("m"),
                                 {"PlayMapMusic(3000, 3)", "DisableAmbientSound(0)",
                                  "EnableSceneFog(0)", "StartFuzzy()"}}));
}

// Runs without the fixture, whose set-up would fill the pointer that the install is supposed to
// fill.
TEST(SRepresentScenceServicesInstall, InstallsTheOneSceneAndUninstallsOnlyItself)
{
    SClientServices::InstallEngineSide(nullptr);
    EXPECT_EQ(&SGetRepresentScenceServices(), &SRepresentScenceServices::Get());
    SClientServices::UninstallEngineSide();
    EXPECT_EQ(SLogicEnv::Get().representScenceServices, nullptr);

    SRepresentScence scene;
    SRepresentScenceServices other(scene);
    SClientServices::InstallEngineSide(nullptr);
    // Another object takes the place of the installed one. Uninstalling must leave it there, since
    // the pointer no longer refers to what the install put in.
    SLogicEnv::Get().representScenceServices = &other;
    SClientServices::UninstallEngineSide();
    EXPECT_EQ(&SGetRepresentScenceServices(), &other);
    // Clears the address of a local object before it goes out of scope.
    SLogicEnv::Get().representScenceServices = nullptr;
}
} // namespace
