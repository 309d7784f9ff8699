/*
 * Plays and seeks movie scenes holding camera, effect, audio, image and NPC roles, and compares
 * what the roles do with recorded calls. A test makes roles through Movies(), gives them key
 * frames, then reaches frames by Seek or by Ticks. Key frame scripts come back into C++ through
 * the small Lua functions below, which find their target in the global CurMovieRole. Results
 * arrive in two records, the call list and the journal, which tests empty before the step they
 * examine. The whole-movie tests let TCast build the roles from a movie script.
 */
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/movie/SImageRole.h"
#include "client/logic/movie/SMovieAudioRole.h"
#include "client/logic/movie/SMovieCameraRole.h"
#include "client/logic/movie/SMovieEffectRole.h"
#include "client/logic/movie/SMovieEntityRole.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/movie/TMovieSceneFixture.h"

namespace
{
// TRoleExc(type, text): ExcScript of the entity or image role being set (CurMovieRole).
int TRoleExc(lua_State* L)
{
    // CurMovieRole holds the role itself here, and the third argument names the role the caller
    // means. Both must be the same object, so a call outside the setting of a key frame, or one
    // naming another role, has no effect.
    void* object = TGlobalObject(L, "CurMovieRole");
    SMovieRole* role = g_movies ? g_movies->FindRole(lua_tostring(L, 3)) : nullptr;
    if (!object || !role || role != object)
        return 0;
    const auto type = static_cast<int32_t>(lua_tointeger(L, 1));
    // The kind decides the cast, because ExcScript is called on two different classes. Roles of
    // other kinds are passed over without an error.
    if (role->GetKind() == SMovieRole::ROLE_NPC)
        static_cast<SMovieEntityRole*>(role)->ExcScript(type, lua_tostring(L, 2));
    else if (role->GetKind() == SMovieRole::ROLE_IMAGE)
        static_cast<SImageRole*>(role)->ExcScript(type, lua_tostring(L, 2));
    return 0;
}

// TPlay(volume, loop, keep): the audio role whose key frame runs (CurMovieRole) plays.
int TPlay(lua_State* L)
{
    // CurMovieRole must hold an audio role at this point: the cast starts from a plain pointer, so
    // only key frames of audio roles may call TPlay.
    auto* role = static_cast<SMovieAudioRole*>(TGlobalObject(L, "CurMovieRole"));
    if (role)
        role->Play(static_cast<int32_t>(lua_tointeger(L, 1)),
                   static_cast<int32_t>(lua_tointeger(L, 2)),
                   static_cast<int32_t>(lua_tointeger(L, 3)));
    return 0;
}

// TFig(part, value) and TSpeed(percent): the NPC of the entity role whose script runs
// (CurMovieRole) changes a figure part or its action speed.
int TFig(lua_State* L)
{
    // The same global that holds the role in TRoleExc holds the role's NPC here. TFig and TSpeed
    // therefore belong in the inner texts handed to TRoleExc, not directly in an entity key
    // frame's script.
    auto* npc = static_cast<SNpc*>(TGlobalObject(L, "CurMovieRole"));
    if (npc)
        npc->ChgFigure(static_cast<int32_t>(lua_tointeger(L, 1)),
                       static_cast<int32_t>(lua_tointeger(L, 2)));
    return 0;
}

// Sync state 2 is the value the tests read back as the action speed, in percent: TSpeed(150) gives
// 150.
int TSpeed(lua_State* L)
{
    auto* npc = static_cast<SNpc*>(TGlobalObject(L, "CurMovieRole"));
    if (npc)
        npc->SetSyncState(2, static_cast<uint32_t>(lua_tointeger(L, 1)));
    return 0;
}

// A key frame of the cast: role, frame, x, transition and script.
void CastKey(const char* role, uint32_t frame, int32_t x, int32_t trans, const char* script)
{
    // Visible is fixed to 1, and y, z and the three angles to 0. The position of the arguments
    // matters: the script comes before the transition here, the other way round from CastKey's own
    // list.
    g_movies->ChgRoleKeyFrame(role, frame, 1, x, 0, 0, 0, 0, 0, script, trans);
}

// TCast(): the movie's script makes one role of every kind with its key frames.
int TCast(lua_State*)
{
    // Six roles are created below, but Director, Subtitle and GlobalScript get key frames without
    // being created, so the movie must already own them. That makes the nine roles the playing
    // test counts.
    SMovieSceneMgr& m = *g_movies;
    m.CreateCameraRole("Cam");
    m.SwitchCamera("Cam");
    m.CreateNpcRole("Actor", 4);
    m.CreateRefNpcRole("Me", 0);
    m.CreateEffectRole("Fx", "fire");
    m.CreateAudioRole("Snd", "AUDIO/s.ogg");
    m.CreateImageRole("Img", "ui/a.png");
    // Each of these three scripts adds one letter to Ran. Their frames 0, 1 and 2 set the order in
    // which the letters must appear, whatever the order of these lines.
    CastKey("Director", 0, 0, 0, "Ran = Ran .. 'D'");
    CastKey("Subtitle", 2, 0, 0, "Ran = Ran .. 'T'");
    CastKey("GlobalScript", 1, 0, 0, "TExc(2, 'Ran = Ran .. \"G\"')");
    CastKey("Cam", 0, 10, 1, "");
    CastKey("Cam", 10, 50, 0, "");
    CastKey("Actor", 0, 100, 1, "");
    // The inner texts are stored when the key frame is set and run when the movie reaches the
    // frame. Frame 3 thus gives figure part 0 the value 5 and the speed 150; frame 6 sets part 1
    // to 6, and frame 12 replaces the 5 in part 0 by 9.
    CastKey("Actor", 3, 200, 0,
            "TRoleExc(2, 'TFig(0, 5)', 'Actor') TRoleExc(12, 'TSpeed(150)', 'Actor')");
    CastKey("Actor", 6, 600, 2, "TRoleExc(3, 'TFig(1, 6)', 'Actor')");
    CastKey("Actor", 12, 900, 0, "TRoleExc(2, 'TFig(0, 9)', 'Actor')");
    CastKey("Me", 0, 100, 0, "");
    CastKey("Fx", 4, 100, 1, "");
    CastKey("Fx", 8, 300, 0, "");
    // The audio script calls TPlay directly, without TRoleExc, because it runs when frame 5 is
    // played and not while the key frame is set.
    CastKey("Snd", 5, 0, 0, "TPlay(800, 0, 0)");
    CastKey("Img", 1, 10, 1, "");
    CastKey("Img", 9, 90, 0, "");
    return 0;
}

// The movie's roles of every kind over the bench's NPCs and maps: the NPCs' model units are the
// journalled fakes (handle h has represent id 100 + h), the facade and audio system record.
class SMovieRoleKindsTest : public TMovieSceneFixture
{
protected:
    void SetUp() override
    {
        // Before the NPC pool: every NPC's representation asks for its units at construction.
        m_units.emplace(&Journal());
        TMovieSceneFixture::SetUp();
    }

    void TearDown() override
    {
        // The base fixture is torn down first, so that the fake units outlive the NPCs whose
        // representations use them. This is the reverse of SetUp.
        TMovieSceneFixture::TearDown();
        m_units.reset();
    }

    // Begin with the actor templates and a scene of map 2 (not local unless `local`), total
    // frames `total`.
    void Scene(uint32_t local = 0, uint32_t total = 20, uint32_t choice = 0)
    {
        // 4: an actor wearing figure 1; 5: the same, kept in the world after a movie.
        m_extraTemplates = {{{"npcta_name", "actor"}, {"npcta_type", "2"}, {"npcta_res", "1"}},
                            {{"npcta_name", "keeper"},
                             {"npcta_type", "2"},
                             {"npcta_res", "1"},
                             {"npcta_special_flag", "65536"}}};
        // The templates and this flag have to be in place before Begin, and the Lua state is
        // fetched only after it.
        m_heroFigure = true;
        Begin();
        lua_State* L = Script().Env()->GetLuaState();
        TDeclareToluaTypes(
            L, {"SMovieEntityRole", "SMovieEffectRole", "SMovieAudioRole", "SImageRole", "SNpc"});
        RawRegister(L, "TRoleExc", &TRoleExc);
        RawRegister(L, "TPlay", &TPlay);
        RawRegister(L, "TFig", &TFig);
        RawRegister(L, "TSpeed", &TSpeed);
        RawRegister(L, "TCast", &TCast);
        SSceneCtrlData* ctrl = Movies().GetCtrlData();
        // Local and the options are set before the scene is created, so the scene and its roles
        // start under them. Some tests change them later to see that the current value counts.
        ctrl->Local = local;
        ctrl->CurPlayerChoice = choice;
        Movies().CreateScene(SCENE_MAP);
        Movies().ChgTotalFrames(total);
        // Both records are emptied, so a test finds only what its own steps caused and not the
        // calls made while setting up.
        TakeCalls();
        Journal().Clear();
    }

    // A key frame of `name` at `frame` with position x `x`, transition `trans` and `script`.
    void Key(const char* name, uint32_t frame, int32_t x, int32_t trans,
             const std::string& script = "", uint32_t visible = 1, int32_t pitch = 0,
             int32_t yaw = 0, const char* param1 = nullptr)
    {
        // A refused key frame fails here with its role and frame. The assertion ends only this
        // helper, so the calling test still continues. Image roles read the pitch and yaw
        // arguments as alpha and scale.
        ASSERT_EQ(Movies().ChgRoleKeyFrame(name, frame, visible, x, 0, 0, 0, pitch, yaw,
                                           script.c_str(), trans, param1),
                  1)
            << name << " " << frame;
    }

    // Ticks the playing movie `n` times.
    void Ticks(int32_t n)
    {
        // Resume comes first so that Ticks also works right after a Seek or a Stop. A tick moves
        // the movie on by one frame of 50 ms: four ticks from frame 0 end at frame 4.
        Movies().Resume();
        for (int32_t i = 0; i < n; ++i)
            Movies().TimeTrigger20FPS();
    }

    // Answers null both for an unknown name and for a role of another kind, so the cast is made
    // only on an entity role.
    SMovieEntityRole* Entity(const char* name)
    {
        SMovieRole* role = Movies().FindRole(name);
        return role && role->GetKind() == SMovieRole::ROLE_NPC
                   ? static_cast<SMovieEntityRole*>(role)
                   : nullptr;
    }

    // Takes a pool index instead of a pointer, so a test can note the index, let the movie release
    // the NPC and then ask whether it is still there.
    static bool Live(int32_t index)
    {
        const SNpc* npc = index >= 0 ? SNpcPool::Get().GetNpc(index) : nullptr;
        return npc && npc->IsValid();
    }

    // The journal's entries that begin with `prefix`.
    std::vector<std::string> Journalled(const std::string& prefix)
    {
        return Journal().Matching(prefix);
    }

    // The journalled shows and hides of the main model unit of `npc`'s representation.
    std::vector<std::string> ShowHides(const SNpc* npc) { return Journalled(ShowHidePrefix(npc)); }
    // The comma after the unit number is part of the prefix. Without it, a search for unit 10
    // would also match the entries of unit 100.
    static std::string ShowHidePrefix(const SNpc* npc)
    {
        return "Unit.ShowHide(" + std::to_string(npc->GetRepresent().GetMainUnit()) + ", ";
    }

    // An optional lets SetUp and TearDown choose when the fakes come and go, which the order of
    // the fixture's members could not do in relation to the base class.
    std::optional<TNpcRepresentUnits> m_units;
};

// The camera.

TEST_F(SMovieRoleKindsTest, ADisabledCameraIgnoresItsKeyFramesAndEnablingPlacesItAtOnce)
{
    // The camera is created but not switched to, so a seek to its key frame sends nothing.
    // SwitchCamera then places it at the current frame without another seek.
    Scene();
    ASSERT_EQ(Movies().CreateCameraRole("Cam"), 1);
    Key("Cam", 0, 10, 0);
    Movies().Seek(0);
    EXPECT_TRUE(CallsOf("SetCameraPosition").empty());
    EXPECT_TRUE(CallsOf("StopCameraAction").empty());

    EXPECT_EQ(Movies().SwitchCamera("Cam"), 1);
    EXPECT_EQ(CallsOf("SetCameraPosition"), (Calls{"SetCameraPosition({10, 0, 0}, null)"}));
    EXPECT_EQ(Movies().SwitchCamera("GlobalScript"), 0) << "a script role is no camera";
}

TEST_F(SMovieRoleKindsTest, ACameraKeyFrameReachedByANormalMoveIsNotPlacedAgain)
{
    Scene();
    ASSERT_EQ(Movies().CreateCameraRole("Cam"), 1);
    ASSERT_EQ(Movies().ChgRoleKeyFrame("Cam", 0, 1, 10, 0, 0, 0, 0, 0, "", 1), 1);
    ASSERT_EQ(Movies().ChgRoleKeyFrame("Cam", 4, 1, 50, 0, 0, 0, 0, 700, "", 0), 1);
    Movies().SwitchCamera("Cam");
    Movies().Seek(0);
    // Placed at frame 0 and moved toward frame 4 over 4 frames and 50 ms; the angles are equal.
    EXPECT_EQ(CallsOf("SetCameraPosition"), (Calls{"SetCameraPosition({10, 0, 0}, null)"}));
    EXPECT_EQ(CallsOf("MoveCameraTo"), (Calls{"MoveCameraTo({50, 0, 0}, 250)"}));
    // The yaw goes from 0 to 700, so a turn is sent besides the move. Both take the same time, 4 *
    // 50 + 50 = 250 ms.
    EXPECT_EQ(CallsOf("RotCameraTo"), (Calls{"RotCameraTo({0, 0, 700}, 250)"}))
        << "the angles of frame 4 differ";
    TakeCalls();
    // These four ticks arrive at key frame 4 by playing. The running camera action is stopped
    // once, but no position is set; only the seek to frame 0 above did that, and placing again
    // would make the picture jump.
    Ticks(4);
    EXPECT_EQ(Movies().GetCurFrame(), 4u);
    EXPECT_EQ(CallsOf("StopCameraAction").size(), 1u);
    EXPECT_TRUE(CallsOf("SetCameraPosition").empty()) << "the camera keeps moving smoothly";
    EXPECT_TRUE(CallsOf("SetCameraRotation").empty());
}

TEST_F(SMovieRoleKindsTest, WithTheFixedStartAndEndTheCameraFollowsTheOwnPlayerAtTheEnd)
{
    // With 10 frames in total, frame 9 is the last one. The single segment from 0 to 9 is
    // therefore both the first and the last, and one seek shows how both ends are treated.
    Scene(0, 10);
    Movies().GetCtrlData()->BeginEndFix = 1;
    ASSERT_EQ(Movies().CreateCameraRole("Cam"), 1);
    Key("Cam", 0, 10, 1);
    Key("Cam", 9, 90, 0);
    Movies().SwitchCamera("Cam");
    TakeCalls();
    Movies().Seek(0);
    EXPECT_TRUE(CallsOf("SetCameraPosition").empty()) << "frame 0 is not placed";
    EXPECT_TRUE(CallsOf("MoveCameraTo").empty()) << "the last segment follows the player";
    const uint32_t own =
        SGetRepresentUnitServices().GetRepresentID(m_body->GetRepresent().GetActiveUnit());
    // Makes sure the player really has a node id before the expected text is built from it;
    // otherwise a comparison with the no-id value could pass.
    ASSERT_NE(own, 0xFFFFFFFFu);
    EXPECT_EQ(CallsOf("SetViewFocus"), (Calls{"SetViewFocus(" + std::to_string(own) + ")"}));
    EXPECT_EQ(CallsOf("SetCameraControlModel"), (Calls{"SetCameraControlModel(1, 500, 1, 0, 0)"}));
    EXPECT_TRUE(CallsOf("SetCameraFocus").empty()) << "the target is kept at frame 0";
}

TEST_F(SMovieRoleKindsTest, TwoCurveKeyFramesInARowBlendOverASecond)
{
    Scene();
    ASSERT_EQ(Movies().CreateCameraRole("Cam"), 1);
    // Transition 3 plays the curve named by the first extra parameter. Frames 0 and 5 both use it,
    // which is the case under test; frame 9 only closes the second segment.
    Key("Cam", 0, 10, 3, "", 1, 0, 0, "c1");
    Key("Cam", 5, 20, 3, "", 1, 0, 0, "c2");
    Key("Cam", 9, 30, 0);
    Movies().SwitchCamera("Cam");
    TakeCalls();
    Movies().Seek(0);
    // The seek starts c1 and the fifth tick starts c2. Only the second call carries the blend
    // values 1 and 1000, since c1 has no curve before it.
    Ticks(5);
    const Calls curves = CallsOf("PlayCameraAction");
    ASSERT_EQ(curves.size(), 2u);
    const std::string res = Movies().GetCurSceneMapRes();
    EXPECT_EQ(curves[0], "PlayCameraAction(c1, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "
                         "{0, 0, 0}, 0, 0, " +
                             res + ")");
    EXPECT_EQ(curves[1], "PlayCameraAction(c2, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "
                         "{0, 0, 0}, 1, 1000, " +
                             res + ")");
}

TEST_F(SMovieRoleKindsTest, LockFocusNodeInACombatMovieFocusesTheCombatNpcWhateverTheName)
{
    Scene();
    ASSERT_EQ(Movies().CreateCameraRole("Cam"), 1);
    auto* camera = static_cast<SMovieCameraRole*>(Movies().FindRole("Cam"));
    camera->LockFocusNode("nobody", 300, 1, "t");
    EXPECT_TRUE(CallsOf("SetCameraFocus").empty()) << "no such role";

    SSceneCtrlData* ctrl = Movies().GetCtrlData();
    // From here on the name is not looked up. The target comes from the stored pool index and
    // serial, so "nobody" now works where it failed before.
    ctrl->CurCombatMoving = 1;
    Movies().SetCombatEnvIndex(m_body->GetPoolIndex());
    Movies().SetCombatEnvID(m_body->GetSerial());
    camera->LockFocusNode("nobody", 300, 1, "t");
    const std::string main = std::to_string(m_body->GetRepresent().GetMainUnitId());
    EXPECT_EQ(CallsOf("SetCameraFocus"),
              (Calls{"SetCameraFocus(1, {" + main + ", 1, \"t\"}, 300)"}));

    TakeCalls();
    // The index still points at the player but the serial no longer fits. A pool slot can be used
    // again, so the index alone must not be taken as proof that the NPC is the same one.
    Movies().SetCombatEnvID(m_body->GetSerial() + 1);
    camera->LockFocusNode("nobody", 300, 1, "t");
    EXPECT_TRUE(CallsOf("SetCameraFocus").empty()) << "the combat NPC is gone";
}

TEST_F(SMovieRoleKindsTest, LockFocusPosTurnsThePointToTheMoviesPlacement)
{
    Scene();
    ASSERT_EQ(Movies().CreateCameraRole("Cam"), 1);
    // The point is taken relative to the movie's origin and added to the placement: x is 110 - 100
    // + 5000 = 5010, while y and z are 0 - 0 plus 6000 and 7000.
    Movies().SetRelativePos(100, 0, 0);
    Movies().GetCtrlData()->RelativePos = SLogicVector(5000, 6000, 7000);
    static_cast<SMovieCameraRole*>(Movies().FindRole("Cam"))->LockFocusPos(110, 0, 0, 200);
    EXPECT_EQ(CallsOf("SetCameraFocus"), (Calls{"SetCameraFocus(2, {5010, 6000, 7000}, 200)"}));
}

// The effect role.

TEST_F(SMovieRoleKindsTest, AnEffectIsMadeAtItsFirstKeyFrameMovedByTransitionsAndSoughtAnew)
{
    Scene();
    ASSERT_EQ(Movies().CreateEffectRole("Fx", "fire"), 1);
    // A second role of the same name is refused and the first keeps its resource: the effect
    // played later is still "fire".
    EXPECT_EQ(Movies().CreateEffectRole("Fx", "other"), 0);
    Key("Fx", 2, 300, 1, "", 1, 0, 0);
    Key("Fx", 6, 700, 0, "", 1, 0, 500);
    auto* fx = static_cast<SMovieEffectRole*>(Movies().FindRole("Fx"));
    Movies().Seek(0);
    EXPECT_FALSE(fx->GetUnit().IsValid()) << "absent before its first key frame";
    TakeCalls();

    Ticks(2);
    // TakeCalls empties the record, so these calls are kept in a local copy. The later checks with
    // CallsOf then see only the calls of the following ticks.
    Calls calls = TakeCalls();
    ASSERT_FALSE(CallsOf("PlayEffect").size());
    // Picks out the calls that concern the effect and keeps their order, because the order is
    // tested too: play, place, turn, then move toward the next key frame.
    std::vector<std::string> effects;
    for (const std::string& call : calls)
        if (call.rfind("PlayEffect(", 0) == 0 || call.rfind("SetSceneNodePos(", 0) == 0 ||
            call.rfind("SetSceneNodeRotation(", 0) == 0 || call.rfind("MoveSceneNode(", 0) == 0 ||
            call.rfind("RotateSceneNode(", 0) == 0)
            effects.push_back(call);
    ASSERT_GE(effects.size(), 4u);
    EXPECT_EQ(effects[0].rfind("PlayEffect(fire, ", 0), 0u) << effects[0];
    EXPECT_NE(effects[0].find(", 300, 0, 0, "), std::string::npos) << effects[0];
    // The node id exists only once the effect has been made, so it is read after the ticks and not
    // before.
    const std::string node = std::to_string(fx->GetUnit().GetRepresentID());
    EXPECT_EQ(effects[1], "SetSceneNodePos(" + node + ", {300, 0, 0})");
    EXPECT_EQ(effects[2], "SetSceneNodeRotation(" + node + ", {0, 0, 0})");
    // Toward frame 6: 4 frames and 50 ms.
    EXPECT_EQ(effects[3], "MoveSceneNode(" + node + ", {700, 0, 0}, 250)");

    // Arriving by the normal transition: the short move and turn.
    Ticks(4);
    EXPECT_EQ(CallsOf("MoveSceneNode"), (Calls{"MoveSceneNode(" + node + ", {700, 0, 0}, 136)"}));
    // The yaw of 500 is the second component for scene nodes, whereas the camera calls above carry
    // the yaw in the third.
    EXPECT_EQ(CallsOf("RotateSceneNode"),
              (Calls{"RotateSceneNode(" + node + ", {0, 500, 0}, 200)"}));
    TakeCalls();

    // A seek makes the effect anew, seeks it from the first key frame to the key frame before
    // the target (4 frames), then on to the target (1 frame).
    Movies().Stop();
    // Key frames lie at 2 and 6, so the seek to 7 runs 4 * 50 = 200 ms up to key frame 6 and 50 ms
    // beyond it. The extra 50 ms of a move's duration is not added to a seek.
    Movies().Seek(7);
    EXPECT_EQ(CallsOf("PlayEffect").size(), 1u);
    const std::string fresh = std::to_string(fx->GetUnit().GetRepresentID());
    EXPECT_NE(fresh, node);
    EXPECT_EQ(CallsOf("SeekSceneNode"),
              (Calls{"SeekSceneNode(" + fresh + ", 200)", "SeekSceneNode(" + fresh + ", 50)"}));

    // Valid(0) gives the node back.
    fx->Valid(0);
    EXPECT_FALSE(fx->GetUnit().IsValid());
    EXPECT_EQ(Movies().FindNodeRole("Fx"), -1);
}

// The audio role.

TEST_F(SMovieRoleKindsTest, AnAudioKeyFrameRunsWhenPlayedThroughAndOnASeekToItsFrameOnly)
{
    Scene();
    ASSERT_EQ(Movies().CreateAudioRole("Snd", "AUDIO/a.ogg"), 1);
    Key("Snd", 10, 0, 0, "Ran = Ran .. 'S'");
    // Ran must be a string before the key frame runs, because joining nil to a text is an error in
    // Lua.
    Script().Run("rawset(_G, 'Ran', '')");
    Movies().Seek(0);
    Ticks(10);
    EXPECT_EQ(Script().Text("Ran"), "S");
    Movies().Stop();
    // 19 is the last of the 20 frames, so this seek jumps over key frame 10 without landing on it.
    // A sound begun in the middle of such a jump would start late and out of step.
    Movies().Seek(20 - 1);
    EXPECT_EQ(Script().Text("Ran"), "S") << "a seek past the key frame does not start it";
    Movies().Seek(10);
    EXPECT_EQ(Script().Text("Ran"), "SS");
}

TEST_F(SMovieRoleKindsTest, AudioPlaysGetConsecutiveIdsThatSkipNone)
{
    Scene();
    ASSERT_EQ(Movies().CreateAudioRole("A", "AUDIO/a.ogg"), 1);
    ASSERT_EQ(Movies().CreateAudioRole("B", "AUDIO/b.ogg"), 1);
    auto* a = static_cast<SMovieAudioRole*>(Movies().FindRole("A"));
    auto* b = static_cast<SMovieAudioRole*>(Movies().FindRole("B"));
    // The last id is shared by all audio roles. Starting from 41, A takes 42 and B takes 43,
    // though they are different objects.
    SMovieAudioRole::SetLastPlayId(41);
    a->Play(1000, 0, 0);
    b->Play(500, 1, 0);
    EXPECT_EQ(a->GetPlayId(), 42u);
    EXPECT_EQ(b->GetPlayId(), 43u);
    // The volume is given in thousandths and handed on as a fraction: 1000 becomes 1 and 500
    // becomes 0.5.
    EXPECT_EQ(CallsOf("A.PlaySound"), (Calls{"A.PlaySound(AUDIO/a.ogg, 0, 1, 42, 0, 1, 1, -1)",
                                             "A.PlaySound(AUDIO/b.ogg, 1, 1, 43, 0, 0.5, 1, -1)"}));
    // The next id would be 4294967295, which is -1 in 32 bits. It is left out and the count goes
    // on at 0, so 0 is a valid play id and must not be read as "not playing".
    SMovieAudioRole::SetLastPlayId(4294967294u);
    a->Play(1000, 0, 0);
    EXPECT_EQ(a->GetPlayId(), 0u) << "-1 is never a play id";
    // Playing again on the same role first stops its former sound, still under the old id 42.
    EXPECT_EQ(CallsOf("A.StopSound").back(), "A.StopSound(AUDIO/a.ogg, 42)");

    TakeCalls();
    // The volume 250 becomes 0.25, and the 4 frames become 4 * 50 = 200 ms.
    a->Fade(250, 4);
    EXPECT_EQ(TakeCalls(), (Calls{"A.IncreaseSound(AUDIO/a.ogg, 200, 0, 0, 0.25)"}));
    Movies().StopAllAudioRole();
    EXPECT_EQ(a->GetPlayId(), SMovieAudioRole::NO_PLAY);
    EXPECT_EQ(b->GetPlayId(), SMovieAudioRole::NO_PLAY);
}

TEST_F(SMovieRoleKindsTest, AKeptSoundOutlivesItsRoleAndTheSceneMusicStopsWithAnother)
{
    Scene();
    ASSERT_EQ(Movies().CreateAudioRole("Kept", "AUDIO/k.ogg"), 1);
    ASSERT_EQ(Movies().CreateAudioRole("Music", "MUSIC/m.ogg"), 1);
    auto* kept = static_cast<SMovieAudioRole*>(Movies().FindRole("Kept"));
    auto* music = static_cast<SMovieAudioRole*>(Movies().FindRole("Music"));
    // The third argument is the keep flag. It is 1 for this sound and 0 for the music, and it
    // alone decides whether destroying the role stops the sound.
    kept->Play(1000, 0, 1);
    music->Play(1000, 1, 0);
    music->SwitchSceneMusic(1, 7);
    // Read now because the role is gone by the time the expected stop call is put together.
    const uint32_t musicId = music->GetPlayId();
    EXPECT_EQ(Journalled("Ctr.SwitchMapMusic"),
              (std::vector<std::string>{"Ctr.SwitchMapMusic(\"MUSIC/m.ogg\", 7, 1)"}));
    // Stopped sounds go to the call list and map music changes go to the journal, so both have to
    // be emptied before the roles are destroyed.
    TakeCalls();
    Journal().Clear();
    Movies().DestroyRole("Kept");
    EXPECT_TRUE(CallsOf("A.StopSound").empty()) << "kept";
    Movies().DestroyRole("Music");
    EXPECT_EQ(CallsOf("A.StopSound"),
              (Calls{"A.StopSound(MUSIC/m.ogg, " + std::to_string(musicId) + ")"}));
    EXPECT_EQ(Journalled("Ctr.SwitchMapMusic"),
              (std::vector<std::string>{"Ctr.SwitchMapMusic(\"\", 1, 1)"}));
}

// The image role.

TEST_F(SMovieRoleKindsTest, AnImageTakesItsKeyFramesAlphaScaleAndAcceleratedMove)
{
    Scene();
    ASSERT_EQ(Movies().CreateImageRole("Img", "ui/a.png"), 1);
    auto* image = static_cast<SImageRole*>(Movies().FindRole("Img"));
    // An image role uses the pitch as its alpha and the yaw as its scale, both in percent: 50 and
    // 150 become 0.5 and 1.5. Transition 4 is the accelerated move.
    Key("Img", 0, 100, 4, "", 1, 50, 150);
    Key("Img", 4, 300, 0, "", 1, 80, 150);
    image->ForceVisible(0, 1);
    Movies().Seek(0);
    const int32_t id = image->GetImage().GetImageID();
    ASSERT_NE(id, -1);
    const std::string n = std::to_string(id);
    EXPECT_EQ(CallsOf("SetImageUnitScale"), (Calls{"SetImageUnitScale(" + n + ", 1.5, 1.5)"}));
    // The move lasts 4 * 50 + 50 = 250 ms. It is sent although the image is forced invisible; only
    // the fade is held back.
    EXPECT_EQ(CallsOf("ChangeImageUnitPos"),
              (Calls{"ChangeImageUnitPos(" + n + ", 300, 0, 0, 250, 1)"}));
    // Hidden by force: alpha 0 at once and no fade toward frame 4's alpha.
    Calls alphas = CallsOf("SetImageUnitAlpha");
    ASSERT_FALSE(alphas.empty());
    EXPECT_EQ(alphas.back(), "SetImageUnitAlpha(" + n + ", 0)");
    EXPECT_TRUE(CallsOf("ChangeImageUnitAlpha").empty());

    // Lifting the force gives alpha 1 from the key frame's visible flag, not its 0.5. The next
    // seek is needed to bring back the key frame's own alpha.
    image->ForceVisible(1, 1);
    EXPECT_EQ(TakeCalls().back(), "SetImageUnitAlpha(" + n + ", 1)") << "frame 0 is visible";
    Movies().Seek(0);
    alphas = CallsOf("SetImageUnitAlpha");
    ASSERT_GE(alphas.size(), 2u);
    EXPECT_EQ(alphas[0], "SetImageUnitAlpha(" + n + ", 1)") << "no alpha text before the frame";
    EXPECT_EQ(alphas[1], "SetImageUnitAlpha(" + n + ", 0.5)");
    EXPECT_EQ(CallsOf("SetImageUnitType"), (Calls{"SetImageUnitType(" + n + ", 0)"}));
    // The fade runs over the same 250 ms as the move and ends at 0.8, the 80 percent of key frame
    // 4.
    EXPECT_EQ(CallsOf("ChangeImageUnitAlpha"),
              (Calls{"ChangeImageUnitAlpha(" + n + ", 250, 0.8, 100)"}));
}

TEST_F(SMovieRoleKindsTest, ImageTracksRestoreTheLastTextsBeforeTheFrame)
{
    Scene();
    ASSERT_EQ(Movies().CreateImageRole("Img", "ui/a.png"), 1);
    // The outer script runs while the key frame is being set and only files the inner text under
    // its type and frame. That is why the tracks are filled before any seek.
    Key("Img", 0, 0, 0, "TRoleExc(0, 'Ran = Ran .. \"a0\"', 'Img')");
    Key("Img", 3, 0, 0, "TRoleExc(1, 'Ran = Ran .. \"f3\"', 'Img') TRoleExc(7, 'x', 'Img')");
    auto* image = static_cast<SImageRole*>(Movies().FindRole("Img"));
    // Texts are joined with a space in front of each, so even a single text starts with one.
    EXPECT_EQ(image->GetTrack(0).at(0), " Ran = Ran .. \"a0\"");
    EXPECT_EQ(image->GetTrack(1).size(), 1u);
    Script().Run("rawset(_G, 'Ran', '')");
    Movies().Seek(3);
    // The alpha text of frame 0 restored; the full-screen text at exactly frame 3 applied.
    EXPECT_EQ(Script().Text("Ran"), "a0f3");
    // Removing a key frame also takes its texts out of the tracks; otherwise a later seek would
    // still run them.
    EXPECT_EQ(Movies().RmvRoleKeyFrame("Img", 3), 1);
    EXPECT_TRUE(image->GetTrack(1).empty());
}

// Creating NPC roles and the movie's options.

TEST_F(SMovieRoleKindsTest, TheMoviesOptionsDecideWhichNpcRolesAreMade)
{
    // Under this option creating an NPC role answers 1 and yet makes nothing. The return value
    // only says that the call was no error, so whether a role exists has to be asked with
    // FindRole.
    Scene(0, 20, SMovieSceneMgr::OPT_NO_NPC_ROLES);
    EXPECT_EQ(Movies().CreateNpcRole("A", 4), 1);
    EXPECT_EQ(Movies().CreateRefNpcRole("B", 0), 1);
    EXPECT_EQ(Movies().FindRole("A"), nullptr);
    EXPECT_EQ(Movies().FindRole("B"), nullptr);

    struct Case
    {
        uint32_t movie;
        const char* name;
        bool made;
    };
    // The filter looks at both the movie id and the name: Hero_1 is made in movie 3, Foe is
    // dropped in the same movie, and Hero_2 is dropped in movie 4.
    for (const Case& c : {Case{3, "Hero_1", true}, Case{3, "Foe", false}, Case{4, "Hero_2", false}})
    {
        SSceneCtrlData* ctrl = Movies().GetCtrlData();
        ctrl->CurPlayerChoice = SMovieSceneMgr::OPT_ROLE_FILTER;
        ctrl->CurMovieId = c.movie;
        EXPECT_EQ(Movies().CreateNormalNpcRole(c.name, 4), 1) << c.name;
        EXPECT_EQ(Movies().FindRole(c.name) != nullptr, c.made) << c.movie << " " << c.name;
    }
    // With the options cleared, the 0 below can come only from the name: Hero_1 has existed since
    // the first case of the loop. A taken name is an error, unlike a filtered one.
    Movies().GetCtrlData()->CurPlayerChoice = 0;
    EXPECT_EQ(Movies().CreateNpcRole("Hero_1", 4), 0) << "the name is taken";
}

// The camera and entity roles.

TEST_F(SMovieRoleKindsTest, ANewKeyFrameAtACameraOrNpcKeyFrameTakesItsPlaceAndTheDefaults)
{
    Scene();
    ASSERT_EQ(Movies().CreateCameraRole("Cam"), 1);
    ASSERT_EQ(Movies().CreateNpcRole("Actor", 4), 1);
    // The six place values all differ, so two swapped fields would show. Visible, script,
    // transition and first parameter are set to something other than the defaults, to prove that
    // they are not carried over.
    for (const char* name : {"Cam", "Actor"})
        ASSERT_EQ(Movies().ChgRoleKeyFrame(name, 0, 0, 10, 20, 30, 40, 50, 60, "s", 1, "p1", "p2"),
                  1)
            << name;
    // The seek puts the movie on the key frame, because InitKeyFrameData fills the new data from
    // the current frame.
    Movies().Seek(0);
    for (const char* name : {"Cam", "Actor"})
    {
        SLogicMovieKeyFrameData data;
        // The second parameter is filled beforehand and must survive, since InitKeyFrameData
        // leaves it to the caller.
        data.ExtParam2 = "own";
        Movies().FindRole(name)->InitKeyFrameData(&data);
        EXPECT_EQ(
            (std::vector<int32_t>{data.PosX, data.PosY, data.PosZ, data.Rol, data.Pitch, data.Yaw}),
            (std::vector<int32_t>{10, 20, 30, 40, 50, 60}))
            << name;
        EXPECT_EQ(data.Visible, 1u) << name;
        EXPECT_EQ(data.Script, "") << name;
        EXPECT_EQ(data.TransType, 0) << name;
        EXPECT_EQ(data.ExtParam1, "") << name;
        EXPECT_EQ(data.ExtParam2, "own") << name;
    }
}

// The entity role.

TEST_F(SMovieRoleKindsTest, ANormalRoleOfTemplateZeroHasNoNpc)
{
    Scene();
    ASSERT_EQ(Movies().CreateNpcRole("Nobody", 0), 1);
    // The role is real and accepts key frames, but template 0 gives it no NPC. Lookups then answer
    // null or -1, so callers have to allow for a role without an NPC.
    Key("Nobody", 0, 100, 0);
    Movies().Seek(0);
    EXPECT_EQ(Entity("Nobody")->GetNpc(), nullptr);
    EXPECT_EQ(Movies().FindNpcRole("Nobody"), nullptr);
    EXPECT_EQ(Movies().FindNodeRole("Nobody"), -1);
    EXPECT_EQ(Movies().ChgRoleRes("Nobody", 3), 0);
}

TEST_F(SMovieRoleKindsTest, ANormalRolesNpcIsMadeForTheMovieAndFreedOrHandedOverAfter)
{
    Scene();
    const int32_t before = SNpcPool::Get().GetUsedCount();
    ASSERT_EQ(Movies().CreateNpcRole("Actor", 4), 1);
    ASSERT_EQ(Movies().CreateNpcRole("Keeper", 5), 1);
    Key("Actor", 0, 1500, 0);
    Key("Keeper", 0, 1600, 0);
    Movies().Seek(0);
    SNpc* actor = Movies().FindNpcRole("Actor");
    SNpc* keeper = Movies().FindNpcRole("Keeper");
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(actor->GetTemplateId(), 4);
    EXPECT_EQ(actor->GetKind(), 1);
    // HOLD_CREATED marks an NPC the movie made itself and may free. A borrowed one carries
    // HOLD_BORROWED and has to be given back instead.
    EXPECT_EQ(actor->IsHideAction(), SMovieEntityRole::HOLD_CREATED);
    EXPECT_EQ(actor->GetMap(), SGetMapSet()->GetMovieMap()) << "a movie that is not local";
    EXPECT_EQ(actor->GetPosition().x, 1500);
    EXPECT_EQ(Movies().FindNpcRoleById(keeper->GetSerial()), keeper);
    EXPECT_EQ(Movies().FindNodeRole("Actor"),
              static_cast<int32_t>(SGetRepresentUnitServices().GetRepresentID(
                  actor->GetRepresent().GetActiveUnit())));
    EXPECT_EQ(SNpcPool::Get().GetUsedCount(), before + 2);

    // Index and serial are noted before the scene goes, because the actor's pointer must not be
    // used after its release.
    const int32_t actorIndex = actor->GetPoolIndex();
    const uint32_t keeperSerial = keeper->GetSerial();
    Movies().DestroyScene();
    EXPECT_FALSE(Live(actorIndex));
    const SNpc* kept = Set().FindNpcByID(keeperSerial);
    ASSERT_NE(kept, nullptr) << "template flag 0x10000 hands it to the world";
    EXPECT_EQ(kept->GetMap(), m_map);
    // Two NPCs were made and one was freed; the keeper stays in use, now on the world's map
    // instead of the movie's.
    EXPECT_EQ(SNpcPool::Get().GetUsedCount(), before + 1);
}

TEST_F(SMovieRoleKindsTest, KeyFrameScriptsFillTheTracksAtTheirFrameOnly)
{
    Scene();
    ASSERT_EQ(Movies().CreateNpcRole("Actor", 4), 1);
    // Two texts of one type at the same frame are joined in the order given. Type 18 leaves no
    // entry: the loop below finds type 12's track as the only filled one.
    Key("Actor", 5, 0, 0,
        "TRoleExc(12, 'a', 'Actor') TRoleExc(12, 'b', 'Actor') TRoleExc(18, 'c', 'Actor')");
    SMovieEntityRole* role = Entity("Actor");
    EXPECT_EQ(role->GetTrack(SMovieEntityRole::SCRIPT_ACTRATE).at(5), " a b");
    for (int32_t type = 0; type < SMovieEntityRole::SCRIPT_TYPE_NUM; ++type)
    {
        const bool empty = role->GetTrack(type).empty();
        EXPECT_EQ(empty, type != SMovieEntityRole::SCRIPT_ACTRATE) << type;
    }
    // ExcScript stores a text only while a key frame of the role is being set, because the frame
    // of that key frame is what the text is filed under.
    role->ExcScript(12, "outside");
    EXPECT_EQ(role->GetTrack(SMovieEntityRole::SCRIPT_ACTRATE).size(), 1u)
        << "no key frame is being set";
    EXPECT_EQ(Movies().RmvRoleKeyFrame("Actor", 5), 1);
    EXPECT_TRUE(role->GetTrack(SMovieEntityRole::SCRIPT_ACTRATE).empty());
}

TEST_F(SMovieRoleKindsTest, ForceVisibleZeroHidesAtEveryLaterKeyFrameUntilOne)
{
    Scene();
    ASSERT_EQ(Movies().CreateNpcRole("Actor", 4), 1);
    // All three key frames ask for a visible actor. Frames 2 and 4 would show it again if the
    // force did not go before them.
    for (uint32_t frame : {0u, 2u, 4u})
        Key("Actor", frame, 100, 0);
    Movies().Seek(0);
    const SNpc* actor = Movies().FindNpcRole("Actor");
    ASSERT_NE(actor, nullptr);
    const SNpcRepresent& represent = actor->GetRepresent();
    const std::string shown = ShowHidePrefix(actor) + "1, 0, 1250)";
    const std::string hidden = ShowHidePrefix(actor) + "0, 0, 1250)";
    EXPECT_EQ(represent.GetVote(1), 1);
    EXPECT_EQ(ShowHides(actor).back(), shown);
    Movies().ForceRoleVisible("Actor", 0);
    EXPECT_EQ(represent.GetVote(1), 0);
    EXPECT_EQ(ShowHides(actor).back(), hidden);
    Journal().Clear();
    // The ticks pass key frames 2 and 4, and each of them sends a hide, hence two entries. The
    // movie's vote, number 1, stays at 0.
    Ticks(4);
    EXPECT_EQ(ShowHides(actor), (std::vector<std::string>{hidden, hidden}));
    EXPECT_EQ(represent.GetVote(1), 0);
    Journal().Clear();
    // Takes effect at once, with no key frame in between.
    Movies().ForceRoleVisible("Actor", 1);
    EXPECT_EQ(ShowHides(actor), (std::vector<std::string>{shown}));
    EXPECT_EQ(represent.GetVote(1), 1);
}

TEST_F(SMovieRoleKindsTest, ALocalMovieBorrowsTheOwnNpcAndGivesItBackVisibleWithItsSpeed)
{
    Scene(1);
    // The speed is set before the role takes the NPC, because that is the value the role saves and
    // later restores.
    m_body->SetSyncState(2, 130);
    ASSERT_EQ(Movies().CreateRefNpcRole("Me", 0), 1);
    // This speed text changes nothing when run; it only gives the role an entry in its speed
    // track.
    Key("Me", 0, OWN_X, 0, "TRoleExc(12, 'CurMovieRole = CurMovieRole', 'Me')");
    Movies().Seek(0);
    EXPECT_EQ(Movies().FindNpcRole("Me"), m_body);
    EXPECT_EQ(m_body->IsHideAction(), SMovieEntityRole::HOLD_BORROWED);
    EXPECT_EQ(Entity("Me")->GetSavedActSpeed(), 130);
    // Changed during the movie so that the 130 found afterwards can come only from the restored
    // value.
    m_body->SetSyncState(2, 40);
    const int32_t count = SNpcPool::Get().GetUsedCount();
    Journal().Clear();
    Movies().DestroyRole("Me");
    EXPECT_TRUE(m_body->IsValid());
    EXPECT_EQ(SNpcPool::Get().GetUsedCount(), count) << "given back, not freed";
    EXPECT_EQ(m_body->IsHideAction(), SMovieEntityRole::HOLD_NONE);
    EXPECT_EQ(m_body->GetSyncState(2), 130u);
    // Shown again by the movie's vote, faded in.
    EXPECT_EQ(m_body->GetRepresent().GetVote(1), 1);
    EXPECT_EQ(ShowHides(m_body),
              (std::vector<std::string>{ShowHidePrefix(m_body) + "1, 0, 1250)"}));
}

TEST_F(SMovieRoleKindsTest, ACopyOfThePlayerWearsItsFigureAndBodyEffects)
{
    // Body effects 1 to 40 fill the eight slots of the five positions in turn.
    std::vector<std::vector<std::string>> bodyEFs;
    // Ids 1 to 8 go to position 0, 9 to 16 to position 1, and so on up to 33 to 40 for position 4,
    // so no slot is left free.
    for (int32_t id = 1; id <= 40; ++id)
        bodyEFs.push_back(
            {std::to_string((id - 1) / 8), "0", "e" + std::to_string(id), "0", "0", "0", "", ""});
    TWriteBodyEFTables(bodyEFs);
    Scene(0);
    for (int32_t id = 1; id <= 40; ++id)
        ASSERT_GE(m_body->GetRepresent().AddBodyEF(id), 0) << id;
    ASSERT_EQ(Movies().CreateRefNpcRole("Me", 0), 1);
    Journal().Clear();
    Key("Me", 0, OWN_X, 0);
    Movies().Seek(0);
    SNpc* copy = Movies().FindNpcRole("Me");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, m_body);
    EXPECT_EQ(copy->GetTemplateId(), m_body->GetTemplateId());
    EXPECT_EQ(copy->IsHideAction(), SMovieEntityRole::HOLD_CREATED);
    for (int32_t part = 0; part < 4; ++part)
        EXPECT_EQ(copy->GetFigure(part), m_body->GetFigure(part)) << part;
    // Copied when the NPC was taken, and again when the seek took them off and restored the
    // player's effects.
    const SNpcRepresent& worn = m_body->GetRepresent();
    const SNpcRepresent& copied = copy->GetRepresent();
    for (int32_t group = 0; group < 5; ++group)
    {
        // Compared as sets, because the copy may hold the same effects in other slots. The size
        // check of 8 shows that no slot repeats an effect, so equal sets mean a full copy.
        std::set<int32_t> own;
        std::set<int32_t> copies;
        for (int32_t slot = 0; slot < 8; ++slot)
        {
            own.insert(worn.GetBodyEF(group, slot));
            copies.insert(copied.GetBodyEF(group, slot));
        }
        EXPECT_EQ(copies, own) << group;
        EXPECT_EQ(own.size(), 8u) << group;
    }
    const std::string added = "Unit.PlayAttachedEF(" + std::to_string(copied.GetMainUnit()) + ", ";
    // 80 is 40 effects put on when the NPC was taken and 40 more after the seek. The 40 stops
    // counted next are those of the seek, which clears the first set.
    EXPECT_EQ(Journalled(added).size(), 80u);
    EXPECT_EQ(
        Journalled("Unit.StopAttachedEF(" + std::to_string(copied.GetMainUnit()) + ", ").size(),
        40u);
    // The first effect put on is e8, the last one that the player received for position 0, so the
    // copy does not follow the order of adding.
    EXPECT_EQ(Journalled(added).front().rfind(added + "0, \"e8\", 0, ", 0), 0u)
        << Journalled(added).front();

    // Member 4 of a team without members: no NPC.
    ASSERT_EQ(Movies().CreateRefNpcRole("Mate", 4), 1);
    Key("Mate", 0, OWN_X, 0);
    Movies().Seek(0);
    EXPECT_EQ(Movies().FindNpcRole("Mate"), nullptr);
    ASSERT_EQ(Movies().CreateRefNpcRole("Odd", 5), 1);
    Key("Odd", 0, OWN_X, 0);
    EXPECT_EQ(Movies().FindNpcRole("Odd"), nullptr);
}

TEST_F(SMovieRoleKindsTest, TheOwnPlayersFigureChangesReachThePlayerRolesOfAMovieThatIsNotLocal)
{
    Scene(0);
    ASSERT_EQ(Movies().CreateRefNpcRole("Me", 0), 1);
    ASSERT_EQ(Movies().CreateNpcRole("Actor", 4), 1);
    Key("Me", 0, OWN_X, 0);
    Key("Actor", 0, OWN_X, 0);
    Movies().Seek(0);
    SNpc* copy = Movies().FindNpcRole("Me");
    SNpc* actor = Movies().FindNpcRole("Actor");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(actor, nullptr);
    // Noted before the change, so the test can show that the event passes by an NPC that is not a
    // copy of the player.
    const uint32_t actorFigure = actor->GetFigure(1);
    Movies().OnNpcFigureChged(m_body->GetPoolIndex(), 1, 7);
    EXPECT_EQ(copy->GetFigure(1), 7u);
    EXPECT_EQ(actor->GetFigure(1), actorFigure) << "not a player role";

    // Figure slot 4, another NPC and a local movie change nothing.
    Movies().OnNpcFigureChged(m_body->GetPoolIndex(), 4, 9);
    // All three calls carry the value 9, so the 7 found at the end shows that none of them got
    // through. Local is switched while the movie exists, so it is looked at when the event
    // arrives.
    Movies().OnNpcFigureChged(actor->GetPoolIndex(), 1, 9);
    Movies().GetCtrlData()->Local = 1;
    Movies().OnNpcFigureChged(m_body->GetPoolIndex(), 1, 9);
    EXPECT_EQ(copy->GetFigure(1), 7u);
}

TEST_F(SMovieRoleKindsTest, ASeekIntoAWalkStandsTheNpcWhenItsActionEndedBefore)
{
    Scene();
    ASSERT_EQ(Movies().CreateNpcRole("Actor", 4), 1);
    Key("Actor", 0, 100, 0, "TRoleExc(0, 'Ran = Ran .. \"act\"', 'Actor')");
    // Transition 2 is a walk, here from frame 2 to frame 6, and its parameter is the text "12".
    Key("Actor", 2, 100, 2, "", 1, 0, 0, "12");
    Key("Actor", 6, 900, 0);
    Key("Actor", 8, 900, 0);
    Script().Run("rawset(_G, 'Ran', '')");
    // Frame 8's last action text (frame 0) lies before the walk's end (frame 6): it stands.
    Movies().Seek(8);
    EXPECT_EQ(Script().Text("Ran"), "");
    // Frame 2: the action text of frame 0 runs, and the walk starts toward frame 6.
    Movies().Seek(2);
    EXPECT_EQ(Script().Text("Ran"), "act");
    EXPECT_EQ(SMovieEntityRole::ParseWalkParam("12"), 12);
    // The whole text has to be a number that fits 32 bits with sign. "12x" has a rest, 4294967296
    // is too large and -2147483649 is one below the minimum, so all of them give 0, while the
    // minimum itself is accepted.
    for (const char* text : {"", "x", "12x", "4294967296", "-2147483649"})
        EXPECT_EQ(SMovieEntityRole::ParseWalkParam(text), 0) << text;
    EXPECT_EQ(SMovieEntityRole::ParseWalkParam("-2147483648"), INT32_MIN);
}
// Every role kind in one movie, through the cut-scene player.

TEST_F(SMovieRoleKindsTest, AMovieWithEveryRoleKindPlaysThroughAndGivesItsNpcsBack)
{
    WriteMovie(1, "TScene(2) TTotal(20) TCast()");
    // Scene is called for its templates and Lua functions. The scene it opens is destroyed again,
    // because the movie's script makes its own, and the NPC count is taken only after that.
    Scene();
    Movies().DestroyScene();
    const int32_t before = SNpcPool::Get().GetUsedCount();
    Script().Run("rawset(_G, 'Ran', '')");
    TakeCalls();
    Movies().DirectPlay(1);
    ASSERT_EQ(Movies().IsLoaded(), 1) << Script().Printed();
    EXPECT_EQ(Movies().GetRoles().size(), 9u);
    // The movie is not local, so the role "Me" gets a copy of the player instead of the player
    // itself, which accounts for the second new NPC.
    EXPECT_EQ(SNpcPool::Get().GetUsedCount(), before + 2) << "the actor and the player's copy";
    EXPECT_EQ(TicksToEnd(), 25);
    EXPECT_EQ(Movies().IsLoaded(), 0);
    EXPECT_EQ(Script().Text("Ran"), "DGT") << "Director, GlobalScript, Subtitle in their frames";
    EXPECT_EQ(CallsOf("A.PlaySound").size(), 1u);
    EXPECT_EQ(CallsOf("PlayEffect").size(), 1u);
    EXPECT_EQ(CallsOf("CreateImageUnit").size(), 1u);
    // Key frames 0 and 10 are 10 frames apart, so the move takes 10 * 50 + 50 = 550 ms.
    EXPECT_EQ(CallsOf("MoveCameraTo"), (Calls{"MoveCameraTo({50, 0, 0}, 550)"}));
    EXPECT_FALSE(CallsOf("DestroySceneNode").empty()) << "the effect given back";
    EXPECT_EQ(CallsOf("DestoryImageUnit").size(), 1u);
    EXPECT_EQ(SNpcPool::Get().GetUsedCount(), before) << "both NPCs freed";
    EXPECT_TRUE(m_body->IsValid());
}

TEST_F(SMovieRoleKindsTest, SeekingToAFrameRestoresWhatPlayingUpToItBuilt)
{
    WriteMovie(1, "TScene(2) TTotal(20) TCast()");
    Scene();
    Movies().DestroyScene();
    Movies().DirectPlay(1);
    ASSERT_EQ(Movies().IsLoaded(), 1) << Script().Printed();
    struct State
    {
        uint32_t figures[4];
        uint32_t speed;
        std::string vote;
    };
    auto state = [&]()
    {
        const SNpc* npc = Movies().FindNpcRole("Actor");
        // Without an NPC the state is all zeros with an empty vote text. Two such states would be
        // equal, so the fixed values checked at the end also prove that the actor was there.
        State s{};
        if (!npc)
            return s;
        for (int32_t part = 0; part < 4; ++part)
            s.figures[part] = npc->GetFigure(part);
        s.speed = npc->GetSyncState(2);
        // The votes are joined into one text so that a single comparison covers them all and a
        // failure prints the full row.
        for (int32_t vote = 0; vote < SNpcRepresent::VOTE_COUNT; ++vote)
            s.vote += std::to_string(npc->GetRepresent().GetVote(vote));
        return s;
    };
    // Tries all 20 frames, and so the ones just before, on and after the key frames at 3, 6 and
    // 12, where playing and seeking could come apart.
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        // The played state always starts from frame 0, so nothing left by the seek of the round
        // before can help it.
        Movies().Stop();
        Movies().Seek(0);
        Movies().Resume();
        for (int32_t i = 0; i < frame; ++i)
            Movies().TimeTrigger20FPS();
        ASSERT_EQ(Movies().GetCurFrame(), static_cast<uint32_t>(frame));
        const State played = state();
        Movies().Stop();
        Movies().Seek(frame);
        const State sought = state();
        for (int32_t part = 0; part < 4; ++part)
            EXPECT_EQ(sought.figures[part], played.figures[part]) << frame << " part " << part;
        EXPECT_EQ(sought.speed, played.speed) << frame;
        EXPECT_EQ(sought.vote, played.vote) << frame;
    }
    // The texts did act: at frame 13 figure 0 is 9, figure 1 is 6 and the speed 150.
    Movies().Seek(13);
    const State end = state();
    EXPECT_EQ(end.figures[0], 9u);
    EXPECT_EQ(end.figures[1], 6u);
    EXPECT_EQ(end.speed, 150u);
}

TEST_F(SMovieRoleKindsTest, ASeekRerunsTheLastCameraScriptBeforeItsKeyFrameAndSeeksTheFocus)
{
    Scene();
    ASSERT_EQ(Movies().CreateCameraRole("Cam"), 1);
    // This is the only script; key frame 5 has none. For a seek to frame 7 it is therefore the
    // last script before the key frame and has to run again to restore the focus.
    Key("Cam", 0, 10, 0, "Ran = Ran .. 'C'");
    Key("Cam", 5, 20, 0);
    Movies().SwitchCamera("Cam");
    Script().Run("rawset(_G, 'Ran', '')");
    TakeCalls();
    Movies().Seek(7);
    EXPECT_EQ(Script().Text("Ran"), "C");
    // Frame 0's script 5 frames before key frame 5, then 2 frames on inside the segment.
    EXPECT_EQ(CallsOf("SeekCameraFocusInterpolation"),
              (Calls{"SeekCameraFocusInterpolation(250)", "SeekCameraFocusInterpolation(100)"}));
    EXPECT_EQ(CallsOf("SeekCamera"), (Calls{"SeekCamera(100)"}));
    EXPECT_TRUE(CallsOf("SetCameraFocus").empty());

    TakeCalls();
    // Ran is not reset in between, so the second C shows that the script ran once more, this time
    // as the script of the frame that was sought.
    Movies().Seek(0);
    EXPECT_EQ(Script().Text("Ran"), "CC") << "the key frame's own script";
    EXPECT_EQ(CallsOf("SetCameraFocus"), (Calls{"SetCameraFocus(0, null, 0)"}))
        << "no script before frame 0: the target is cleared";
}

TEST_F(SMovieRoleKindsTest, ChgAttrGivesTheRoleAnotherNpcAndGivesTheOldOneBack)
{
    Scene();
    ASSERT_EQ(Movies().CreateNpcRole("Actor", 4), 1);
    Key("Actor", 0, 100, 0);
    Movies().Seek(0);
    SMovieEntityRole* role = Entity("Actor");
    const int32_t first = role->GetNpcIdx();
    ASSERT_TRUE(Live(first));
    // The three refused changes must leave the role with the NPC it had, which the unchanged index
    // shows. Answering 0 also keeps a change to the same template from replacing the NPC for
    // nothing.
    EXPECT_EQ(role->ChgAttr("NpcId", "4"), 0) << "the same template";
    EXPECT_EQ(role->ChgAttr("Other", "5"), 0);
    EXPECT_EQ(role->ChgAttr("NpcType", "9"), 0) << "no such runtime kind";
    EXPECT_EQ(role->GetNpcIdx(), first);
    EXPECT_EQ(role->ChgAttr("NpcId", "5"), 1);
    EXPECT_FALSE(Live(first)) << "the movie's own NPC is released";
    ASSERT_NE(role->GetNpc(), nullptr);
    EXPECT_EQ(role->GetNpc()->GetTemplateId(), 5);
    EXPECT_EQ(role->GetTemplateId(), 5);
    // No seek comes between the change and this check, so ChgAttr itself has to put the new NPC
    // where the current frame wants it.
    EXPECT_EQ(role->GetNpc()->GetPosition().x, 100) << "placed at the current frame again";
}

TEST_F(SMovieRoleKindsTest, ABorrowedNpcReplacedByChgAttrIsGivenBack)
{
    Scene(1);
    ASSERT_EQ(Movies().CreateRefNpcRole("Me", 0), 1);
    Key("Me", 0, OWN_X, 0);
    Movies().Seek(0);
    ASSERT_EQ(Movies().FindNpcRole("Me"), m_body);
    // The option is set only after the player was borrowed. The NPC taken next is then a copy, and
    // the borrowed player has to be released by its own way, not freed.
    Movies().GetCtrlData()->CurPlayerChoice = SMovieSceneMgr::OPT_COPY_ACTORS;
    EXPECT_EQ(Entity("Me")->ChgAttr("NpcType", "0"), 1);
    SNpc* copy = Movies().FindNpcRole("Me");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, m_body);
    EXPECT_EQ(m_body->IsHideAction(), SMovieEntityRole::HOLD_NONE) << "not left borrowed";
}

TEST_F(SMovieRoleKindsTest, TheRegistryChangesARolesNpcAndTakesItOutOfItsMap)
{
    Scene();
    ASSERT_EQ(Movies().CreateNpcRole("Actor", 4), 1);
    ASSERT_EQ(Movies().CreateScriptRole("Text"), 1);
    Key("Actor", 0, 100, 0);
    Movies().Seek(0);
    SNpc* actor = Movies().FindNpcRole("Actor");
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(Movies().FindNpcRole("Text"), nullptr) << "not an entity role";

    // Parts 0 and 3 of the player are changed first, so the comparison below covers values set
    // just for this test.
    m_body->ChgFigure(0, 3);
    m_body->ChgFigure(3, 4);
    EXPECT_EQ(Movies().ChgRoleByNpc("Actor", m_body), 1);
    for (int32_t part = 0; part < 4; ++part)
        EXPECT_EQ(actor->GetFigure(part), m_body->GetFigure(part)) << part;
    // A null NPC and an unknown role name both answer 0 and are no error that ends the movie.
    EXPECT_EQ(Movies().ChgRoleByNpc("Actor", nullptr), 0);
    EXPECT_EQ(Movies().ChgRoleByNpc("missing", m_body), 0);
    EXPECT_EQ(Movies().ChgRoleFigure("Actor", 2, 8), 1);
    EXPECT_EQ(actor->GetFigure(2), 8u);
    EXPECT_EQ(Movies().ChgRoleFigure("Text", 2, 8), 0);

    ASSERT_NE(actor->GetMap(), nullptr);
    // Detaching takes the NPC out of its map but leaves it alive in the role. The second call
    // answers 0 because there is no map left to leave.
    EXPECT_EQ(Movies().DetachMap("Actor"), 1);
    EXPECT_EQ(actor->GetMap(), nullptr);
    EXPECT_EQ(Movies().DetachMap("Actor"), 0);
}

} // namespace
