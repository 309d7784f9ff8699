#include "client/logic/movie/SMovieScriptRole.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/SMovieDirector.h"
#include "client/logic/movie/SMovieSubtitileRole.h"
#include "client/logic/movie/SRepresentScence.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/movie/TSceneRecorder.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TToluaTypes.h"

namespace
{
using Calls = std::vector<std::string>;

// The cut-scene module as the roles see it: loaded until a script unloads it, local or not.
class TMovieState : public IMovieSceneServices
{
public:
    // Registers itself in the shared SLogicEnv and unregisters on destruction, so two instances
    // must not overlap: the first to be destroyed would clear the pointer for the other.
    TMovieState() { SLogicEnv::Get().movieSceneServices = this; }
    ~TMovieState() override { SLogicEnv::Get().movieSceneServices = nullptr; }
    // The rest of the cut-scenes: none loaded or playing, no role found.
    int32_t Load(int32_t, int32_t, const SLogicVectorBase&) override { return 0; }
    void Play(int32_t) override {}
    void Stop() override {}
    void Unload() override {}
    int32_t IsPlaying() override { return 0; }
    int32_t GetCurMovieId() override { return 0; }
    SNpc* FindNpcRoleById(uint32_t) override { return nullptr; }
    int32_t GetMovieFlags(int32_t) override { return 0; }
    int32_t LoadFacing(int32_t, int32_t, const SLogicVectorBase&, int32_t) override { return 0; }
    SNpc* FindNpcRole(const char*) override { return nullptr; }
    int32_t FindNodeRole(const char*) override { return -1; }
    SMovieRole* FindRole(const char*) override { return nullptr; }
    void MovieJump() override {}
    int32_t GetRoleFrame0(const char*, SMovieRoleFrame*) override { return 0; }
    void OnNpcFigureChged(int32_t, int32_t, int32_t) override {}
    int32_t IsLoaded() override { return loaded; }
    int32_t IsCurLocal() override { return local; }

    int32_t loaded = 1;
    int32_t local = 0;
};

// A Lua C function receives only the lua_State, so TUnload reaches the fixture's movie through
// this pointer. It is valid only between SetUp and TearDown.
TMovieState* g_movie = nullptr;

// TExc(type, text): CurMovieRole's ExcScript, as the bindings would call it.
int TExc(lua_State* L)
{
    // The role is looked up at call time, so the same text acts on whichever role is current. With
    // no current role the call does nothing.
    auto* role = static_cast<SMovieScriptRole*>(TGlobalObject(L, "CurMovieRole"));
    if (role)
        role->ExcScript(static_cast<int32_t>(lua_tointeger(L, 1)), lua_tostring(L, 2));
    return 0;
}

// TUnload(): the text unloads the movie.
int TUnload(lua_State*)
{
    // IsLoaded returns 0 from here on, in the middle of the text that made the call.
    g_movie->loaded = 0;
    return 0;
}

// The roles with a client environment that knows their types and journals what runs in `Ran`,
// and a recording facade.
class SMovieRolesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_movie = &movie;
        SLogicEnv::Get().logicGraphic = &graphic;
        lua_State* L = script.Env()->GetLuaState();
        TDeclareToluaTypes(L, {"SMovieScriptRole", "SMovieDirector", "SMovieSubtitileRole"});
        lua_register(L, "TExc", &TExc);
        lua_register(L, "TUnload", &TUnload);
        // Globals made before any role script: those scripts leave the global-modify mode off.
        script.Run("Ran = '' After = ''");
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the environment no longer
        // points at the facade when it goes away.
        SLogicEnv::Get().logicGraphic = nullptr;
        g_movie = nullptr;
    }

    // A key frame whose script is `text`.
    static SLogicMovieKeyFrameData Key(const std::string& text)
    {
        SLogicMovieKeyFrameData data;
        data.Script = text;
        return data;
    }

    Calls TakeCalls()
    {
        Calls calls;
        // Swapping with an empty list leaves the journal clear, so each check sees only the calls
        // made since the previous take.
        calls.swap(graphic.Calls);
        return calls;
    }

    // Members are destroyed in reverse order: the script environment goes first, and the movie
    // unregisters itself last.
    TMovieState movie;
    TSceneRecorder graphic;
    TClientScriptEnv script;
};

TEST_F(SMovieRolesTest, ExcScriptStoresTypesZeroToSixAtTheFrameBeingSet)
{
    SMovieScriptRole role("GlobalScript");
    std::string text;
    // Builds one TExc call per type; for type 2 it is TExc(2, 'Ran = Ran .. "2"'). The loop also
    // passes 7, one past the last track read below.
    for (int32_t type = 0; type <= 7; ++type)
        text +=
            "TExc(" + std::to_string(type) + ", 'Ran = Ran .. \"" + std::to_string(type) + "\"') ";
    // Setting the key runs its script, and that is when the tracks are filled. Type 2 is given
    // twice at frame 10, so its texts join in one entry, each with a leading space, and the
    // track's size stays 1.
    ASSERT_EQ(role.SetKeyFrame(10, Key(text + "TExc(2, 'Ran = Ran .. \"b\"')")), 1);
    for (int32_t type = 0; type < 7; ++type)
        ASSERT_EQ(role.GetTrack(type).size(), 1u) << type;
    EXPECT_EQ(role.GetTrack(0).at(10), " Ran = Ran .. \"0\"");
    EXPECT_EQ(role.GetTrack(2).at(10), " Ran = Ran .. \"2\" Ran = Ran .. \"b\"");

    // Outside a key frame's script nothing is stored.
    role.ExcScript(1, "x");
    EXPECT_EQ(role.GetTrack(1).size(), 1u);

    // Setting the frame again empties its tracks first; removing it empties them too.
    role.SetKeyFrame(10, Key("TExc(3, 'y')"));
    EXPECT_EQ(role.GetTrack(0).size(), 0u);
    EXPECT_EQ(role.GetTrack(3).at(10), " y");
    // The return value tells whether a key was there: 0 for frame 11, which has none, and 1 for
    // frame 10.
    EXPECT_EQ(role.RemoveKeyFrame(11), 0);
    EXPECT_EQ(role.RemoveKeyFrame(10), 1);
    EXPECT_EQ(role.GetTrack(3).size(), 0u);
}

TEST_F(SMovieRolesTest, ApplyRunsTheTracksInTheirOrderButNeverTheLoadTrack)
{
    SMovieScriptRole role("GlobalScript");
    std::string text;
    // The types are handed over in descending order, so the ascending result must come from the
    // order of the tracks and not from the order of the calls.
    for (int32_t type : {6, 5, 4, 3, 2, 1, 0})
        text +=
            "TExc(" + std::to_string(type) + ", 'Ran = Ran .. \"" + std::to_string(type) + "\"') ";
    role.SetKeyFrame(3, Key(text));
    // Cleared after the key is set, so that only text run by the ticks is counted.
    script.Run("Ran = ''");
    // The first tick applies frame 0, so the fourth reaches the key at frame 3. The result lacks
    // 4, the load track.
    for (int32_t i = 0; i < 4; ++i)
        role.Tick();
    EXPECT_EQ(script.Text("Ran"), "012356");
    script.Run("After = tostring(CurMovieRole)");
    EXPECT_EQ(script.Text("After"), "nil");
}

TEST_F(SMovieRolesTest, ATextThatUnloadsTheMovieStopsTheRest)
{
    SMovieScriptRole role("GlobalScript");
    // Type 0 appends "a", type 1 unloads the movie, and type 2 must then be skipped, leaving "a".
    // CurMovieRole must still be reset on this early exit.
    role.SetKeyFrame(0, Key("TExc(0, 'Ran = Ran .. \"a\"') TExc(1, 'TUnload()') "
                            "TExc(2, 'Ran = Ran .. \"c\"')"));
    role.Tick();
    EXPECT_EQ(script.Text("Ran"), "a");
    script.Run("After = tostring(CurMovieRole)");
    EXPECT_EQ(script.Text("After"), "nil");
}

TEST_F(SMovieRolesTest, SeekingRestoresTheLastFogTextOfAMovieThatIsNotLocal)
{
    SMovieScriptRole role("GlobalScript");
    role.SetKeyFrame(2, Key("TExc(0, 'Ran = Ran .. \"fog2 \"') TExc(1, 'Ran = Ran .. \"ef2 \"')"));
    role.SetKeyFrame(6, Key("TExc(0, 'Ran = Ran .. \"fog6 \"')"));
    TakeCalls();

    role.SeekFrame(6); // the texts at 6 run through the key frame, the ones before through the seek
    EXPECT_EQ(script.Text("Ran"), "fog2 ef2 fog6 ");
    EXPECT_EQ(TakeCalls(), (Calls{"StopFuzzy()"}));

    script.Run("Ran = ''");
    // No fog text lies before frame 2, so the seek calls EnableSceneFog(1) instead of running one;
    // both texts then come from the key at 2 itself.
    role.SeekFrame(2);
    EXPECT_EQ(script.Text("Ran"), "fog2 ef2 ");
    EXPECT_EQ(TakeCalls(), (Calls{"EnableSceneFog(1)", "StopFuzzy()"}));

    // For a local movie the seek neither runs an earlier fog text nor calls EnableSceneFog, while
    // the type 1 text from frame 2 is still run.
    movie.local = 1;
    script.Run("Ran = ''");
    role.SeekFrame(7);
    EXPECT_EQ(script.Text("Ran"), "ef2 fog6 ") << "no fog restored; the key frame at 6 runs";
    EXPECT_EQ(TakeCalls(), (Calls{"StopFuzzy()"}));
}

TEST_F(SMovieRolesTest, TheScriptRolesSceneOperations)
{
    SMovieScriptRole role("s");
    script.Run("Seen = '' OnPlayerEvent = {"
               " PlayUIEffect = function(n, a, b, c, d, e, t, k) Seen = Seen .. n .. a .. ','"
               " .. b .. c .. d .. e .. t .. k .. ' ' end,"
               " StopUIEffect = function(n) Seen = Seen .. 'stop' .. n .. ' ' end,"
               " SceneStartFadeIn = function(v) Seen = Seen .. 'in' .. v .. ' ' end,"
               " SceneStartFadeOut = function(v) Seen = Seen .. 'out' .. v .. ' ' end }");
    // Holds the clock still, so both identical shakes happen at the same instant, and both must
    // reach the facade.
    STimeSetTestMilliSecondes(10000);
    role.EnableFog(0);
    role.Blur(1);
    role.ShakeScreen(500, 1, 2, 3);
    role.ShakeScreen(500, 1, 2, 3);
    role.Fadin(200);
    role.Fadout(300);
    // The two times are given in milliseconds and reach the script in seconds: 1500 becomes 1.5
    // and 250 becomes 0.25. The rest pass unchanged, giving "ef1.5,0.25" followed by "123t4".
    role.PlayUiEF("ef", 1500, 250, 1, 2, 3, "t", 4);
    role.StopUiEF("ef");
    // TearDown does not reset the clock, so the test has to do it.
    STimeClearTestClock();
    EXPECT_EQ(TakeCalls(), (Calls{"EnableSceneFog(0)", "StartFuzzy()", "ShakeCamera(500, 1, 2, 3)",
                                  "ShakeCamera(500, 1, 2, 3)"}));
    EXPECT_EQ(script.Text("Seen"), "in200 out300 ef1.5,0.25123t4 stopef ");
}

TEST_F(SMovieRolesTest, TheSubtitleHandsItsTextToTheUiScripts)
{
    script.Run("Seen = '' OnPlayerEvent = {"
               " SceneSetText = function(t) Seen = Seen .. 'set:' .. t .. ' ' end,"
               " SceneClear = function() Seen = Seen .. 'clear ' end }");
    SMovieSubtitileRole subtitle;
    EXPECT_EQ(subtitle.GetName(), "Subtitle");
    EXPECT_EQ(subtitle.GetKind(), SMovieRole::ROLE_SUBTITLE);
    subtitle.ResetContent("hi");
    subtitle.SeekFrame(3); // before any key frame: absent, so cleared
    subtitle.SetKeyFrame(5, Key("Seen = Seen .. tostring(CurMovieRole ~= nil) .. ' '"));
    subtitle.SeekFrame(5);
    // "true" shows that CurMovieRole is set while the key's script runs. Frame 5 has a key, so no
    // second "clear" appears.
    EXPECT_EQ(script.Text("Seen"), "set:hi clear true ");
}

TEST_F(SMovieRolesTest, TheDirectorRunsItsScriptsOnlyWhileEnabled)
{
    SMovieDirector director;
    EXPECT_EQ(director.GetName(), "Director");
    EXPECT_EQ(director.IsEnabled(), 0u);
    director.SetKeyFrame(0, Key("Ran = Ran .. 'k0 '"));
    director.SetKeyFrame(2, Key("Ran = Ran .. 'k2 '"));
    director.Tick();
    // A disabled director still advances its frame but runs no script.
    EXPECT_EQ(script.Text("Ran"), "");
    director.Tick();
    director.Enable(1); // placed again at frame 1: the key frame at 0 runs
    director.Enable(1);
    director.Tick();
    // "k0" appears once, so enabling an enabled director does not run the key again. The last tick
    // moves from frame 1 to 2 and adds "k2".
    EXPECT_EQ(script.Text("Ran"), "k0 k2 ");

    graphic.Answer[0] = 7;
    graphic.Answer[1] = 8;
    graphic.Answer[2] = 9;
    SLogicMovieKeyFrameData data;
    // Filled beforehand so that the emptying by InitKeyFrameData can be seen. The facade's three
    // answers fill both the position and the angles, hence 7, 8, 9 twice.
    data.Script = "s";
    director.InitKeyFrameData(&data);
    EXPECT_EQ(data.Script, "");
    EXPECT_EQ(
        (std::vector<int32_t>{data.PosX, data.PosY, data.PosZ, data.Pitch, data.Yaw, data.Rol}),
        (std::vector<int32_t>{7, 8, 9, 7, 8, 9}));
}
} // namespace
