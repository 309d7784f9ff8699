/*
 * Drives the movie scene manager together with its roles, the dialogue manager, the player and the
 * Lua scripts, and checks what reaches the outside. Effects are observed through recorded engine
 * and audio calls, through stop requests to the server, and through Lua globals such as `Seen` and
 * `Ran`, to which scripts and events append text in the order they run. A test first writes its
 * movies, then calls Begin, and then creates a scene by hand or plays a movie, whose script sets
 * the scene and the total frames. Time passes in single 20 FPS ticks. The recorders are drained
 * before the step under test, so that the comparison covers that step alone.
 */
#include "client/logic/movie/SMovieSceneMgr.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientLoginServices.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/movie/SMovieAudioRole.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/player/SPlayerMovieDialog.h"
#include "tests/client/logic/movie/TMovieSceneFixture.h"

namespace
{
class SMovieSceneMgrTest : public TMovieSceneFixture
{
};

TEST_F(SMovieSceneMgrTest, InitPublishesTheModuleAndSetsTheImageBase)
{
    Begin();
    lua_State* L = Script().Env()->GetLuaState();
    // Scripts, the movie and dialogue getters and the services getter have to reach the very
    // objects the fixture holds, so the addresses are compared.
    EXPECT_EQ(TGlobalObject(L, "MovieMgr"), &Movies());
    EXPECT_EQ(SGetMovieSceneMgr(), &Movies());
    EXPECT_EQ(SGetMovieDialogMgr(), &Dialogues());
    EXPECT_EQ(&SGetMovieSceneServices(), &Movies());
    Movies().UnInit();
    SClientServices::UninstallModuleServices(&Movies());
    // Init alone installs nothing: the composition root does, once the module started.
    Movies().Init();
    EXPECT_EQ(SLogicEnv::Get().movieSceneServices, nullptr);
    EXPECT_EQ(TakeCalls(), (Calls{"SetImageUnitBaseCoordinate(1600, 900)"}));
    const SSceneCtrlData& ctrl = Movies().GetCtrl();
    // -1 stands for no pending jump and no combat NPC, since 0 would be a usable frame or index.
    EXPECT_EQ(ctrl.CurGotoFrame, -1);
    EXPECT_EQ(ctrl.CurCombatEnvIdx, -1);
    EXPECT_EQ(ctrl.TimeScale, 1.0f);
    Movies().UnInit();
    EXPECT_EQ(SLogicEnv::Get().movieSceneServices, nullptr);
}

TEST_F(SMovieSceneMgrTest, CreateSceneSpawnsTheFarRowsThatStayInMoviesAndTheFixedRoles)
{
    // The offsets are taken from the own position, so each row's distance can be read straight
    // from its arguments.
    auto row = [](int32_t dx, int32_t dy, int32_t stay = 1, int32_t kind = 0)
    {
        TSpawnRow r;
        r.objType = kind;
        r.objId = 2;
        r.x = OWN_X + dx;
        r.y = OWN_Y + dy;
        r.movieStay = stay;
        return r;
    };
    Begin({row(40959, 0),         // within: the world shows it
           row(0, 40960, 1),      // exactly at the distance
           row(-40960, 0, 0),     // far, but not a movie row
           row(50000, 0, 1, 1),   // far, not an NPC
           row(28960, 28960),     // 40956 on the diagonal: near
           row(28970, 28970),     // 40970 on the diagonal: far
           row(300000, 300000)}); // far on both axes (its squares pass 32 bits)
    // Three of the seven rows are spawned: those at 40960 or more in a straight line, with
    // movieStay set and type 0. The limit itself counts as far, and the diagonal pair shows that
    // both axes are combined: 28970 on each gives about 40970, although neither axis reaches the
    // limit alone.
    Movies().CreateScene(SCENE_MAP);

    std::vector<SLogicVectorBase> places;
    for (int32_t index : Movies().GetLocalSpawns())
    {
        const SNpc* npc = SNpcPool::Get().GetNpc(index);
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->GetTemplateId(), 2);
        EXPECT_EQ(npc->GetKind(), 1);
        places.push_back(npc->GetPosition());
    }
    ASSERT_EQ(places.size(), 3u);
    // Sorting by x makes the checks independent of the order in which the spawned indexes are
    // kept: 0, 28970, then 300000 from the own position.
    std::sort(places.begin(), places.end(),
              [](const SLogicVectorBase& a, const SLogicVectorBase& b) { return a.x < b.x; });
    EXPECT_EQ(places[0].x, OWN_X);
    EXPECT_EQ(places[0].y, OWN_Y + 40960);
    EXPECT_EQ(places[1].x, OWN_X + 28970);
    EXPECT_EQ(places[2].y, OWN_Y + 300000);

    EXPECT_NE(Movies().FindRole("Director"), nullptr);
    EXPECT_NE(Movies().FindRole("Subtitle"), nullptr);
    EXPECT_NE(Movies().FindRole("GlobalScript"), nullptr);
    // A new scene holds just its three fixed roles; later counts in these tests build on this
    // number.
    EXPECT_EQ(Movies().GetRoles().size(), 3u);
    EXPECT_EQ(static_cast<SMovieDirector*>(Movies().FindRole("Director"))->IsEnabled(), 1u);
    const SSceneCtrlData& ctrl = Movies().GetCtrl();
    EXPECT_EQ(ctrl.CurState, 0);
    EXPECT_EQ(ctrl.Loaded, 1u);
    EXPECT_EQ(ctrl.CurFrame, 0u);
    EXPECT_EQ(Movies().GetCurSceneMapId(), SCENE_MAP);
    ASSERT_NE(SGetMapSet()->GetMovieMap(), nullptr);
    EXPECT_EQ(SGetMapSet()->GetMovieMap()->GetTemplateID(), static_cast<int32_t>(SCENE_MAP));
    // Made stopped: a scene that is not local is paused with the sounds.
    EXPECT_EQ(CallsOf("PauseScene"), (Calls{"PauseScene(0)"}));
    EXPECT_EQ(CallsOf("A.PauseAllSound"), (Calls{"A.PauseAllSound(1)"}));
}

TEST_F(SMovieSceneMgrTest, ALocalSceneSpawnsNothingAndLoadsNoMovieMap)
{
    TSpawnRow far;
    far.objId = 2;
    far.x = OWN_X + 90000;
    far.movieStay = 1;
    Begin({far});
    // The flag is set before the scene is created, because CreateScene reads it to decide on
    // spawning, on the movie map and on pausing.
    Movies().GetCtrlData()->Local = 1;
    Movies().CreateScene(SCENE_MAP);
    EXPECT_TRUE(Movies().GetLocalSpawns().empty());
    EXPECT_EQ(SGetMapSet()->GetMovieMap(), nullptr);
    EXPECT_TRUE(CallsOf("PauseScene").empty());
    EXPECT_EQ(Movies().GetCtrl().Loaded, 1u);
}

TEST_F(SMovieSceneMgrTest, ASecondSceneDestroysTheFirstAndDestroyHandsKeptNpcsToTheWorld)
{
    TSpawnRow plain;
    plain.objId = 2;
    plain.x = OWN_X + 50000;
    plain.movieStay = 1;
    TSpawnRow kept = plain;
    // The two rows differ in template, which decides their fate when the scene is destroyed, and
    // in y, so they do not share a place.
    kept.objId = KEPT_TEMPLATE;
    kept.y = OWN_Y + 50000;
    Begin({plain, kept});
    Movies().CreateScene(SCENE_MAP);
    ASSERT_EQ(Movies().CreateScriptRole("A"), 1);
    // NPCs are remembered by serial and not by pool index, since an index can be given to a new
    // NPC once the old one is freed.
    std::vector<uint32_t> firstSerials;
    for (int32_t index : Movies().GetLocalSpawns())
        firstSerials.push_back(SNpcPool::Get().GetNpc(index)->GetSerial());
    ASSERT_EQ(firstSerials.size(), 2u);

    // Creating a scene over a loaded one destroys the old one first. The new scene then spawns
    // both rows afresh, so none of the serials noted above may appear among its spawns.
    Movies().CreateScene(SCENE_MAP);
    EXPECT_EQ(Movies().FindRole("A"), nullptr) << "the first scene's roles went with it";
    EXPECT_EQ(Movies().GetRoles().size(), 3u);
    ASSERT_EQ(Movies().GetLocalSpawns().size(), 2u);
    for (int32_t index : Movies().GetLocalSpawns())
    {
        const uint32_t serial = SNpcPool::Get().GetNpc(index)->GetSerial();
        EXPECT_EQ(std::count(firstSerials.begin(), firstSerials.end(), serial), 0);
    }
    // The first scene's kept NPC went to the world, the other was freed.
    int32_t handedOver = 0;
    for (uint32_t serial : firstSerials)
        if (const SNpc* npc = Set().FindNpcByID(serial))
        {
            ++handedOver;
            EXPECT_EQ(npc->GetTemplateId(), KEPT_TEMPLATE);
        }
    EXPECT_EQ(handedOver, 1);

    // Copied first, because destroying the scene empties the set that is being looked through
    // afterwards.
    std::vector<int32_t> indexes(Movies().GetLocalSpawns().begin(),
                                 Movies().GetLocalSpawns().end());
    Movies().DestroyScene();
    int32_t live = 0;
    for (int32_t index : indexes)
    {
        const SNpc* npc = SNpcPool::Get().GetNpc(index);
        // A freed index may yield no NPC or one that is no longer valid; both count as gone.
        if (!npc || !npc->IsValid())
            continue;
        ++live;
        EXPECT_EQ(npc->GetTemplateId(), KEPT_TEMPLATE);
        // The kept NPC must have moved to the world's map, as the movie map it stood on goes away
        // with the scene.
        EXPECT_EQ(npc->GetMap(), m_map);
    }
    EXPECT_EQ(live, 1) << "only the kept template's NPC stays";
    EXPECT_TRUE(Movies().GetLocalSpawns().empty());
    EXPECT_TRUE(Movies().GetRoles().empty());
    EXPECT_EQ(SGetMapSet()->GetMovieMap(), nullptr);
    EXPECT_EQ(Movies().GetCtrl().Loaded, 0u);
    EXPECT_EQ(Movies().GetCurSceneMapId(), 0u);
}

TEST_F(SMovieSceneMgrTest, EnableLocalSpawnSpawnsEveryNpcRowAndRemovesThem)
{
    TSpawnRow near;
    near.objId = 2;
    near.x = OWN_X + 10;
    TSpawnRow other = near;
    other.objType = 1;
    Begin({near, other});
    Movies().CreateScene(SCENE_MAP);
    EXPECT_TRUE(Movies().GetLocalSpawns().empty());
    // Enabling ignores the distance, so the row 10 units away, which CreateScene left to the
    // world, is spawned now. The row of type 1 is still passed over.
    Movies().EnableLocalSpawn(1);
    EXPECT_EQ(SpawnTemplates(), (std::vector<int32_t>{2}));
    // The index is read before disabling, which empties the set; the NPC behind it must be freed
    // as well and not just forgotten.
    const int32_t index = *Movies().GetLocalSpawns().begin();
    Movies().EnableLocalSpawn(0);
    EXPECT_TRUE(Movies().GetLocalSpawns().empty());
    const SNpc* npc = SNpcPool::Get().GetNpc(index);
    EXPECT_TRUE(npc == nullptr || !npc->IsValid());
}

TEST_F(SMovieSceneMgrTest, RolesAreAddedRenamedAndDestroyedByName)
{
    Begin();
    Movies().CreateScene(SCENE_MAP);
    ASSERT_EQ(Movies().CreateScriptRole("A"), 1);
    ASSERT_EQ(Movies().CreateScriptRole("B"), 1);
    SMovieRole* a = Movies().FindRole("A");
    // A taken name is refused, and the existing role is neither replaced nor destroyed, which the
    // pointer comparison confirms.
    EXPECT_EQ(Movies().CreateScriptRole("A"), 0);
    EXPECT_EQ(Movies().FindRole("A"), a) << "the first role stays";

    struct Case
    {
        const char* from;
        const char* to;
        int32_t result;
    };
    // The rows run in order and share the scene. The fixed roles cannot be renamed, a taken target
    // and an unknown source are refused, and the one success comes last because it removes the
    // name "A" the earlier row needs.
    for (const Case& c :
         {Case{"Director", "D2", 0}, Case{"GlobalScript", "G2", 0}, Case{"Subtitle", "S2", 0},
          Case{"A", "B", 0}, Case{"missing", "C", 0}, Case{"A", "C", 1}})
        EXPECT_EQ(Movies().RenameRole(c.from, c.to), c.result) << c.from << " -> " << c.to;
    EXPECT_EQ(Movies().FindRole("A"), nullptr);
    // Renaming moves the same object to a new key, so pointers taken before stay good and the
    // role's own name follows.
    ASSERT_EQ(Movies().FindRole("C"), a);
    EXPECT_EQ(a->GetName(), "C");
    EXPECT_NE(Movies().FindRole("B"), nullptr);
    EXPECT_NE(Movies().FindRole("Director"), nullptr);

    EXPECT_EQ(Movies().ForceRoleVisible("C", 0), 1);
    EXPECT_EQ(a->GetForceVisible(), 0);
    EXPECT_EQ(Movies().ForceRoleVisible("missing", 0), 0);
    Movies().DestroyRole("C");
    EXPECT_EQ(Movies().FindRole("C"), nullptr);
    Movies().DestroyRole("missing");
    // The three fixed roles and "B" remain; destroying an unknown name changes nothing.
    EXPECT_EQ(Movies().GetRoles().size(), 4u);
}

TEST_F(SMovieSceneMgrTest, KeyFramesAreStoredAtTheMoviesPlacementAndNotWhilePlaying)
{
    Begin();
    Movies().CreateScene(SCENE_MAP);
    ASSERT_EQ(Movies().CreateScriptRole("A"), 1);
    // With no placement set yet, the values are stored as given, which is the baseline for the
    // moved key frame further down.
    ASSERT_EQ(Movies().ChgRoleKeyFrame("A", 4, 0, 10, 20, 30, 1, 2, 3, "", 1, "curve", "p2"), 1);
    const SLogicMovieKeyFrameData& same = Movies().FindRole("A")->GetKeyFrames().at(4);
    EXPECT_EQ(same.Visible, 0u);
    EXPECT_EQ(same.PosX, 10);
    EXPECT_EQ(same.PosY, 20);
    EXPECT_EQ(same.PosZ, 30);
    EXPECT_EQ(same.Rol, 1);
    EXPECT_EQ(same.Pitch, 2);
    EXPECT_EQ(same.Yaw, 3);
    EXPECT_EQ(same.TransType, 1);
    EXPECT_EQ(same.ExtParam1, "curve");
    EXPECT_EQ(same.ExtParam2, "p2");

    // Authored around origin (100, 200, 300) at yaw 1000; placed at (5000, 6000, 7000), yaw 17384.
    Movies().SetRelativePos(100, 200, 300);
    Movies().SetRelativeRoltation(0, 0, 1000);
    SSceneCtrlData* ctrl = Movies().GetCtrlData();
    ctrl->RelativePos = SLogicVector(5000, 6000, 7000);
    ctrl->RelativeYaw = 17384;
    // The offset from the authored origin is (1100 - 100, 0, 0) = (1000, 0, 0), and the turn is
    // 17384 - 1000 = 16384. The stored position is the placed origin plus the turned offset, and
    // the stored yaw is 9 + 16384 = 16393. Roll and pitch pass through unchanged.
    ASSERT_EQ(Movies().ChgRoleKeyFrame("A", 5, 1, 1100, 200, 300, 7, 8, 9, "", 0), 1);
    int32_t wx = 0;
    int32_t wy = 0;
    int32_t wz = 0;
    SGetMathUtil()->TransDeltaLocalToWorld(1000, 0, 0, 16384, 0, 0, &wx, &wy, &wz);
    // Guards the checks below: if the turn left the offset on the x axis, they could not tell a
    // rotated placement from a merely shifted one.
    ASSERT_NE(wy, 0) << "a quarter turn moves the offset off the x axis";
    const SLogicMovieKeyFrameData& placed = Movies().FindRole("A")->GetKeyFrames().at(5);
    EXPECT_EQ(placed.PosX, 5000 + wx);
    EXPECT_EQ(placed.PosY, 6000 + wy);
    EXPECT_EQ(placed.PosZ, 7000 + wz);
    EXPECT_EQ(placed.Rol, 7);
    EXPECT_EQ(placed.Pitch, 8);
    EXPECT_EQ(placed.Yaw, 9 + 16384);

    // While the scene plays, both adding and removing key frames are refused; after Stop the same
    // addition succeeds.
    Movies().Resume();
    EXPECT_EQ(Movies().ChgRoleKeyFrame("A", 6, 1, 0, 0, 0, 0, 0, 0, "", 0), 0);
    EXPECT_EQ(Movies().RmvRoleKeyFrame("A", 4), 0);
    Movies().Stop();
    EXPECT_EQ(Movies().ChgRoleKeyFrame("A", 6, 1, 0, 0, 0, 0, 0, 0, "", 0), 1);
    EXPECT_EQ(Movies().ChgRoleKeyFrame("", 6, 1, 0, 0, 0, 0, 0, 0, "", 0), 0);
    EXPECT_EQ(Movies().ChgRoleKeyFrame("missing", 6, 1, 0, 0, 0, 0, 0, 0, "", 0), 0);
    EXPECT_EQ(Movies().RmvRoleKeyFrame("A", 4), 1);
    EXPECT_EQ(Movies().RmvRoleKeyFrame("A", 4), 0);
    EXPECT_EQ(Movies().RmvRoleKeyFrame("missing", 5), 0);
    // Frames 4, 5 and 6 were stored and 4 was removed, which leaves two.
    EXPECT_EQ(Movies().FindRole("A")->GetKeyFrames().size(), 2u);
}

TEST_F(SMovieSceneMgrTest, SeekStepsGlobalScriptThenDirectorThenTheRestByName)
{
    Begin();
    Movies().CreateScene(SCENE_MAP);
    ASSERT_EQ(Movies().CreateScriptRole("Z"), 1);
    ASSERT_EQ(Movies().CreateScriptRole("A"), 1);
    for (const char* name : {"GlobalScript", "A", "Z"})
    {
        // The scripts append the first letter of their role's name, so `Ran` spells out the order
        // in which the roles were stepped. The names are added as Z before A to show that creation
        // order does not count.
        TrackAt(name, 0, std::string("Ran = Ran .. \"") + name[0] + "\"");
        TrackAt(name, 5, std::string("Ran = Ran .. \"") + name[0] + "\"");
    }
    for (uint32_t frame : {0u, 5u})
        ASSERT_EQ(
            Movies().ChgRoleKeyFrame("Director", frame, 1, 0, 0, 0, 0, 0, 0, "Ran = Ran .. 'D'", 0),
            1);
    Movies().ChgTotalFrames(10);
    Script().Run("rawset(_G, 'Ran', '')");
    TakeCalls();

    // The camera shake is off while the roles are stepped and on again at the end, so the two
    // switches must enclose all other calls of the seek.
    Movies().Seek(0);
    EXPECT_EQ(Script().Text("Ran"), "GDAZ");
    Calls calls = TakeCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "SetCameraShakeEnable(0)");
    EXPECT_EQ(calls.back(), "SetCameraShakeEnable(1)");

    // At or beyond the total: only the shake switch.
    Script().Run("rawset(_G, 'Ran', '')");
    // The valid frames are 0 to total - 1, so with a total of 10 the frame 10 is already outside
    // and no role is stepped.
    Movies().Seek(10);
    EXPECT_EQ(Script().Text("Ran"), "");
    EXPECT_EQ(TakeCalls(), (Calls{"SetCameraShakeEnable(0)", "SetCameraShakeEnable(1)"}));

    // Puts the scene on a frame without scripts before DoOnly is tried.
    Movies().Seek(7);
    EXPECT_EQ(Movies().GetCurFrame(), 7u);

    // DoOnly: the Director first, then every other role by name, GlobalScript among them.
    Script().Run("rawset(_G, 'Ran', '')");
    TakeCalls();
    // Frame 0 does hold scripts for these roles, yet DoOnly(0) runs none of them and makes no
    // calls.
    Movies().DoOnly(0);
    EXPECT_EQ(Script().Text("Ran"), "");
    EXPECT_TRUE(TakeCalls().empty());
    Movies().DoOnly(5);
    EXPECT_EQ(Script().Text("Ran"), "DAGZ");

    // ChgTotalFrames(50) at frame 70 seeks to 49.
    Movies().ChgTotalFrames(100);
    Movies().Seek(70);
    // A total of 0 is ignored and the former 100 stays.
    Movies().ChgTotalFrames(0);
    EXPECT_EQ(Movies().GetTotalFrames(), 100u);
    TakeCalls();
    // Shrinking the total below the current frame would leave the scene past its end, so it is
    // sought back to the last frame, 50 - 1 = 49.
    Movies().ChgTotalFrames(50);
    EXPECT_EQ(Movies().GetCurFrame(), 49u);
    EXPECT_EQ(Movies().GetEndFrame(), 49u);
    EXPECT_EQ(TakeCalls().front(), "SetCameraShakeEnable(0)");
}

TEST_F(SMovieSceneMgrTest, ARoleThatDestroysTheSceneStopsTheSeek)
{
    Begin();
    Movies().CreateScene(SCENE_MAP);
    ASSERT_EQ(Movies().CreateScriptRole("A"), 1);
    ASSERT_EQ(Movies().CreateScriptRole("Z"), 1);
    TrackAt("GlobalScript", 0, "Ran = Ran .. \"G\"");
    // "A" is stepped after GlobalScript and before "Z", so its TDestroy() strikes in the middle of
    // the walk over the roles.
    TrackAt("A", 0, "Ran = Ran .. \"A\" TDestroy()");
    TrackAt("Z", 0, "Ran = Ran .. \"Z\"");
    Movies().ChgTotalFrames(10);
    Script().Run("rawset(_G, 'Ran', '')");
    TakeCalls();

    // Sought between key frames: every role is brought forward after its key frame, the one
    // that destroyed the scene too (it must still exist then).
    Movies().Seek(3);
    EXPECT_EQ(Script().Text("Ran"), "GA");
    EXPECT_EQ(Movies().GetCtrl().Loaded, 0u);
    EXPECT_TRUE(Movies().GetRoles().empty());
    EXPECT_EQ(Movies().GetCurFrame(), 0u);
    // The seek is cut short, but the shake must still be switched on again, or it would stay off
    // after the scene is gone.
    EXPECT_EQ(TakeCalls().back(), "SetCameraShakeEnable(1)");
}

TEST_F(SMovieSceneMgrTest, StopPausesASceneThatIsNotLocalAndItsSoundsUnlessKept)
{
    Begin();
    Movies().CreateScene(SCENE_MAP);
    struct Case
    {
        uint32_t local;
        uint32_t movie;
        Calls calls;
    };
    // The three rows are a movie whose sounds are paused, one whose sounds are kept, and a local
    // scene, which pauses nothing.
    for (const Case& c : {Case{0, 1, {"PauseScene(0)", "A.PauseAllSound(1)"}},
                          Case{0, 2, {"PauseScene(0)"}}, Case{1, 1, {}}})
    {
        Movies().GetCtrlData()->Local = c.local;
        Movies().GetCtrlData()->CurMovieId = c.movie;
        // The first Stop only brings the scene into a known state. Its calls are thrown away, and
        // a second Stop must then be silent.
        Movies().Stop();
        TakeCalls();
        Movies().Stop();
        EXPECT_TRUE(TakeCalls().empty()) << "stopped already";
        Movies().Resume();
        EXPECT_EQ(Movies().IsPlaying(), 1);
        Movies().Stop();
        Calls calls;
        // Calls that set the time dilation are left out, since this test is about pausing; rfind
        // from position 0 matches only at the start of the text.
        for (const std::string& call : TakeCalls())
            if (call.rfind("SetTimeDeltaDilation", 0) != 0)
                calls.push_back(call);
        EXPECT_EQ(calls, c.calls) << c.local << " " << c.movie;
        EXPECT_EQ(Movies().IsStoped(), 1);
    }
    // Uses the state left by the last row, where Local is 1. With Local and the flag of movie 1
    // both off, the answer turns to 0.
    EXPECT_EQ(Movies().CurNeedLocalAudio(), 1) << "local";
    Movies().GetCtrlData()->Local = 0;
    Movies().GetCtrlData()->CurMovieId = 1;
    EXPECT_EQ(Movies().CurNeedLocalAudio(), 0);
    EXPECT_EQ(Movies().CurNeedHoldAudio(), 0);
    // While a movie is being replaced, the answers follow the incoming movie 2, whose sounds are
    // kept, and not movie 1, which is still current.
    Movies().GetCtrlData()->ContiLoadingID = 2;
    EXPECT_EQ(Movies().CurNeedLocalAudio(), 1) << "the replacing movie's flag";
    EXPECT_EQ(Movies().CurNeedHoldAudio(), 1);
}

TEST_F(SMovieSceneMgrTest, TheCameraInUseIsSwitchedByNameAndOnlyToCameras)
{
    Begin();
    Movies().CreateScene(SCENE_MAP);
    ASSERT_EQ(Movies().CreateCameraRole("Cam1"), 1);
    ASSERT_EQ(Movies().CreateCameraRole("Cam2"), 1);
    EXPECT_EQ(Movies().CreateCameraRole("Cam2"), 0);
    // This name is answered with success although no role is made, so a caller must not take the 1
    // as proof that FindRole will find it.
    EXPECT_EQ(Movies().CreateCameraRole("EditCamera"), 1);
    EXPECT_EQ(Movies().FindRole("EditCamera"), nullptr);
    auto* cam1 = static_cast<SMovieCameraRole*>(Movies().FindRole("Cam1"));
    auto* cam2 = static_cast<SMovieCameraRole*>(Movies().FindRole("Cam2"));

    // An existing role that is not a camera is refused just like an unknown name, and neither
    // touches the camera in use.
    EXPECT_EQ(Movies().SwitchCamera("GlobalScript"), 0);
    EXPECT_EQ(Movies().SwitchCamera("missing"), 0);
    EXPECT_EQ(Movies().GetCameraInUse(), nullptr);
    EXPECT_EQ(Movies().SwitchCamera("Cam1"), 1);
    EXPECT_EQ(Movies().GetCameraInUse(), cam1);
    EXPECT_EQ(cam1->IsEnabled(), 1u);
    auto* director = static_cast<SMovieDirector*>(Movies().FindRole("Director"));
    // Switching through the director has the same effect as through the manager: the old camera is
    // disabled when the new one is enabled, so both are never on together.
    EXPECT_EQ(director->SwitchCamera("Cam2"), 1);
    EXPECT_EQ(cam1->IsEnabled(), 0u);
    EXPECT_EQ(cam2->IsEnabled(), 1u);
    EXPECT_EQ(Movies().IsEditCameraUsing(), 0);
    // The edit camera is recognised by the name of the camera in use, so renaming "Cam2" is enough
    // to change the answer.
    ASSERT_EQ(Movies().RenameRole("Cam2", "EditCamera"), 1);
    EXPECT_EQ(Movies().IsEditCameraUsing(), 1);

    // Destroying the camera in use must also clear the pointer to it, which would otherwise point
    // to a freed role.
    Movies().DestroyRole("EditCamera");
    EXPECT_EQ(Movies().GetCameraInUse(), nullptr);
}

TEST_F(SMovieSceneMgrTest, ControlOperationsAndQueries)
{
    Begin();
    // Without a scene the target frame and the seeking flag are noted, but the state does not
    // change to playing.
    Movies().Goto(7, 1);
    EXPECT_EQ(Movies().GetCtrl().CurGotoFrame, 7);
    EXPECT_EQ(Movies().IsMaintainSeeking(), 1u);
    EXPECT_EQ(Movies().IsPlaying(), 0) << "no scene: the state stays";
    Movies().Resume();
    EXPECT_EQ(Movies().IsPlaying(), 0);

    Movies().CreateScene(SCENE_MAP);
    Movies().Goto(3, 0);
    EXPECT_EQ(Movies().IsPlaying(), 1);
    Movies().Suspend();
    EXPECT_EQ(Movies().IsStoped(), 1);
    // The id of the next movie is only noted here; movie 9 is not loaded by this call.
    Movies().ContiPlay(9);
    EXPECT_EQ(Movies().GetCtrl().CurGotoMovieId, 9u);

    SMovieScriptRole* global =
        static_cast<SMovieScriptRole*>(Movies().FindRole(SMovieScriptRole::GLOBAL_NAME));
    // The wait is set through the global script role but lives in the manager, which also ends it
    // on user input.
    global->WaitInput();
    EXPECT_EQ(Movies().IsInputWaiting(), 1u);
    Movies().OnUserInput();
    EXPECT_EQ(Movies().IsInputWaiting(), 0u);

    Movies().ResetEndAction("E(%d)");
    // The two actions treat an empty text differently: the end action keeps its former text, while
    // the jump action is cleared.
    Movies().ResetEndAction("");
    EXPECT_STREQ(Movies().GetCtrl().GetEndAction(), "E(%d)");
    Movies().ResetJumpAction("J()");
    Movies().ResetJumpAction("");
    EXPECT_STREQ(Movies().GetCtrl().GetJumpAction(), "");

    SSceneCtrlData* ctrl = Movies().GetCtrlData();
    // The origin is a real placement and counts as relative playing; an x of -1 marks that no
    // placement is set, whatever y holds.
    ctrl->RelativePos = SLogicVector(0, 0, 0);
    EXPECT_EQ(Movies().IsRelativePlaying(), 1);
    EXPECT_EQ(Movies().ShowTargetOnly(), 0);
    ctrl->RelativePos = SLogicVector(-1, 5, 0);
    EXPECT_EQ(Movies().IsRelativePlaying(), 0);
    EXPECT_EQ(Movies().ShowTargetOnly(), 1);

    // The combat movie's NPC: the pool index with the serial id, live.
    Movies().SetCombatEnvIndex(m_body->GetPoolIndex());
    Movies().SetCombatEnvID(m_body->GetSerial());
    EXPECT_EQ(Movies().GetCombatEnvNpc(), m_body);
    // Index and serial must belong together. A serial that does not match means the pool slot now
    // holds another NPC, so none is returned.
    Movies().SetCombatEnvID(m_body->GetSerial() + 1);
    EXPECT_EQ(Movies().GetCombatEnvNpc(), nullptr);
    Movies().SetCombatEnvIndex(-1);
    EXPECT_EQ(Movies().GetCombatEnvNpc(), nullptr);

    TakeCalls();
    Movies().PreloadRes("r");
    Movies().ClearAllPreloadRes();
    EXPECT_EQ(TakeCalls(), (Calls{"PreLoadResource(r)", "ClearPreLoadResource()"}));
}

TEST_F(SMovieSceneMgrTest, TheScriptRoleHidesTheWorldsNpcsButTheOwnOne)
{
    Begin();
    SNpc* other = MakeNpc(2, m_map);
    ASSERT_NE(other, nullptr);
    SMovieScriptRole role("s");
    ASSERT_EQ(other->GetRepresent().GetVote(3), 1);
    ASSERT_EQ(m_body->GetRepresent().GetVote(3), 1);
    role.ShowHidePlayerUnRlNpc(0);
    // Vote 3 hides the other NPC's model; the own one keeps its vote.
    EXPECT_EQ(other->GetRepresent().GetVote(3), 0);
    EXPECT_EQ(m_body->GetRepresent().GetVote(3), 1);
}

TEST_F(SMovieSceneMgrTest, AMovieThatIsNotLocalPlaysFiveFramesPastItsScriptPerPlay)
{
    WriteMovie(1, "TScene(2) TTotal(20)");
    Begin();
    Movies().DirectPlay(1);
    ASSERT_EQ(Movies().IsLoaded(), 1) << Script().Printed();
    // The script asks for 20 frames and starting to play adds 5, hence 25.
    EXPECT_EQ(Movies().GetTotalFrames(), 25u);
    EXPECT_EQ(TicksToEnd(), 25);
    EXPECT_EQ(StopRequests(), 0) << "a script's movie tells the server nothing";

    // DirectPlay has already started the movie once, so the extra Play adds another 5: 20 + 5 + 5
    // = 30.
    Movies().DirectPlay(1);
    Movies().Play(0);
    EXPECT_EQ(Movies().GetTotalFrames(), 30u);
    EXPECT_EQ(TicksToEnd(), 30);
}

// What the login asks through the installed services: the loaded flag and the current id.
TEST_F(SMovieSceneMgrTest, TheServicesAnswerTheLoadedFlagAndTheCurrentMovie)
{
    WriteMovie(2, "TScene(2) TTotal(20)");
    Begin();
    // The answers are read through the interface, as a caller without access to the manager would
    // see them; 0 means that no movie is current.
    IMovieSceneServices& services = SGetMovieSceneServices();
    ASSERT_EQ(&services, &Movies());
    EXPECT_EQ(services.IsLoaded(), 0);
    EXPECT_EQ(services.GetCurMovieId(), 0);
    Movies().DirectPlay(2);
    ASSERT_EQ(services.IsLoaded(), 1) << Script().Printed();
    EXPECT_EQ(services.GetCurMovieId(), 2);
    EXPECT_EQ(services.IsPlaying(), 1);
    services.Unload();
    EXPECT_EQ(services.IsLoaded(), 0);
    EXPECT_EQ(services.GetCurMovieId(), 0);
}

TEST_F(SMovieSceneMgrTest, TheServersMovieAsksOnceToStopThreeFramesBeforeItsEnd)
{
    WriteMovie(1, "TScene(2) TTotal(95)");
    Begin();
    SPlayer* player = SGetClientPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->PlayMovie(1), 1);
    ASSERT_EQ(Movies().GetTotalFrames(), 100u);
    // Reading the number of requests also resets it, so this line drops whatever starting the
    // movie sent.
    StopRequests();
    // 95 frames and the 5 added ones make 100, and the request is due at 100 - 3 = 97. Up to frame
    // 96 nothing may be sent.
    while (Movies().GetCurFrame() < 96)
        Movies().TimeTrigger20FPS();
    EXPECT_EQ(StopRequests(), 0);
    Movies().TimeTrigger20FPS();
    ASSERT_EQ(Movies().GetCurFrame(), 97u);
    // Counted after the tick that begins at frame 97; by then exactly one request must have gone
    // out.
    Movies().TimeTrigger20FPS();
    EXPECT_EQ(StopRequests(), 1);
    TicksToEnd();
    EXPECT_EQ(Movies().IsLoaded(), 0);
    EXPECT_EQ(StopRequests(), 0) << "not again at the end";

    // No server movie: StopMovie does nothing, also while a script's movie plays.
    player->StopMovie();
    // A movie started by a script is not the server's, so the player's StopMovie must leave it
    // loaded.
    Movies().DirectPlay(1);
    player->StopMovie();
    EXPECT_EQ(Movies().IsLoaded(), 1);
}

TEST_F(SMovieSceneMgrTest, TheWebApplicationSkipsItsMoviesAndTellsTheServerOnce)
{
    WriteMovie(1, "TScene(2) TTotal(20)");
    Begin();
    SSetAppType(TVK_APP_WEB);
    SPlayer* player = SGetClientPlayer();
    ASSERT_NE(player, nullptr);
    StopRequests();
    // PlayMovie answers 1 although nothing is loaded. The one stop request stands in for the end
    // the skipped movie will never reach; without it the server would not be told.
    EXPECT_EQ(player->PlayMovie(135), 1);
    SSetAppType(TVK_APP_NORMAL);
    EXPECT_EQ(Movies().IsLoaded(), 0);
    EXPECT_EQ(Movies().GetCtrl().CurMovieId, 0u);
    EXPECT_EQ(StopRequests(), 1);
}

TEST_F(SMovieSceneMgrTest, TheLoopOptionSeeksBackAndWaitInputHoldsEverything)
{
    WriteMovie(1, "TScene(2) TTotal(5)");
    Begin();
    Movies().DirectPlay(1);
    // With the loop option on, and 5 + 5 + 5 = 15 frames after two plays, the fifteenth tick seeks
    // back to 0 and counts a loop where the movie would otherwise end.
    Movies().Play(1);
    ASSERT_EQ(Movies().GetTotalFrames(), 15u);
    for (int32_t i = 0; i < 15; ++i)
        Movies().TimeTrigger20FPS();
    EXPECT_EQ(Movies().IsLoaded(), 1);
    EXPECT_EQ(Movies().GetCtrl().CurLoopTimes, 1);
    EXPECT_EQ(Movies().GetCurFrame(), 0u);

    // While input is awaited a tick does nothing at all: the jump to 6 and the change of movie
    // stay pending and the frame stays 0.
    Movies().SetWaitInput(1);
    Movies().Goto(6, 0);
    Movies().ContiPlay(1);
    Movies().TimeTrigger20FPS();
    EXPECT_EQ(Movies().GetCurFrame(), 0u);
    EXPECT_EQ(Movies().GetCtrl().CurGotoFrame, 6);
    Movies().OnUserInput();
    // Drops the pending movie, so that the next tick has only the jump to carry out. It lands on 6
    // and resets the target to -1.
    Movies().GetCtrlData()->CurGotoMovieId = 0;
    Movies().TimeTrigger20FPS();
    EXPECT_EQ(Movies().GetCurFrame(), 6u);
    EXPECT_EQ(Movies().GetCtrl().CurGotoFrame, -1);
}

TEST_F(SMovieSceneMgrTest, MovieModeRaisesItsEventsInOrderAndAReplacedMovieEndsWithoutARequest)
{
    WriteMovie(1, "TScene(2) TTotal(20)");
    WriteMovie(2, "TScene(2) TTotal(20)");
    Begin();
    SPlayer* player = SGetClientPlayer();
    ASSERT_NE(player, nullptr);
    player->PlayMovie(1);
    Movies().ResetEndAction("Seen = Seen .. 'F(%d) '");
    // Both recorders are cleared after the first movie has started, so just the change of movies
    // is compared.
    StopRequests();
    Script().Run("Seen = ''");
    // The old movie ends completely before the new one starts. Its end action already gets the new
    // id, F(2), while EndMovie still reports 1.
    Movies().DirectPlay(2);
    EXPECT_EQ(Movies().GetCtrl().CurMovieId, 2u);
    // The old movie's end (its EndAction with the new id), then the new one's start.
    EXPECT_EQ(Script().Text("Seen"),
              "MovieEdgeVisible(0) OnNoInterruptLeave() SceneStartFadeOut(10) F(2) EndMovie(1,0) "
              "StartMovie(0,1,2) SetVisible(0,1,1) MovieEdgeVisible(1) OnNoInterruptEnter() "
              "SceneClear() ");
    EXPECT_EQ(StopRequests(), 0) << "the replaced movie sends nothing";

    Script().Run("Seen = ''");
    // When no movie follows, %d becomes 0, and %% leaves a single percent sign.
    Movies().ResetEndAction("Seen = Seen .. 'F(%d,%%) '");
    Movies().Unload();
    EXPECT_EQ(
        Script().Text("Seen"),
        "MovieEdgeVisible(0) OnNoInterruptLeave() SceneStartFadeOut(10) F(0,%) EndMovie(2,0) ");
    // The request held back at the change is owed by movie 2: it was started by a script, but it
    // took the place of the server's movie.
    EXPECT_EQ(StopRequests(), 1) << "the replacing movie's end sends it";
}

TEST_F(SMovieSceneMgrTest, AnEndActionThatStartsAMovieIsRefusedOnce)
{
    WriteMovie(1, "TScene(2) TTotal(20)");
    Begin();
    Movies().DirectPlay(1);
    // The end action runs while movie 1 is still being unloaded. A load from inside that step is
    // refused and logged, so the unload can finish and no movie is left loaded.
    Movies().ResetEndAction("TDirectPlay(1)");
    Movies().Unload();
    EXPECT_EQ(Movies().IsLoaded(), 0);
    const std::string log = m_log.GetString();
    EXPECT_NE(log.find("SMovieSceneMgr::Load refused while movie 1 is unloading"),
              std::string::npos)
        << log;

    // Any other conversion runs the text as it stands, with one log line.
    Movies().DirectPlay(1);
    Movies().ResetEndAction("Seen = '%s'");
    Movies().Unload();
    // The action assigns `Seen` and so wipes the events recorded before it; EndMovie comes after
    // the action and is appended to the raw "%s".
    EXPECT_EQ(Script().Text("Seen"), "%sEndMovie(1,0) ");
    EXPECT_NE(m_log.GetString().find("EndAction run unformatted: Seen = '%s'"), std::string::npos);
}

TEST(SFormatEndActionTest, OnlyOneNumberAndPercentSignsAreFormatted)
{
    struct Case
    {
        const char* text;
        uint32_t value;
        bool formatted;
        const char* out;
    };
    // One %d, %i or %u is accepted, and %% beside it. The same value 4294967295 prints as -1 when
    // signed and in full when unsigned. Other conversions, a second number, a width or a lone
    // percent sign are refused, because only one number is there to be formatted.
    for (const Case& c :
         {Case{"F(%d)", 0, true, "F(0)"}, Case{"F(%d,%%)", 8, true, "F(8,%)"},
          Case{"F(%i)", 4294967295u, true, "F(-1)"},
          Case{"F(%u)", 4294967295u, true, "F(4294967295)"}, Case{"F()", 3, true, "F()"},
          Case{"%s", 1, false, ""}, Case{"%n", 1, false, ""}, Case{"%d %d", 1, false, ""},
          Case{"F(%5d)", 1, false, ""}, Case{"50%", 1, false, ""}})
    {
        // A refusal must leave the output untouched, which this starting text makes visible.
        std::string out = "unchanged";
        EXPECT_EQ(SFormatEndAction(c.text, c.value, &out), c.formatted) << c.text;
        EXPECT_EQ(out, c.formatted ? std::string(c.out) : std::string("unchanged")) << c.text;
    }
    std::string out;
    // 1020 letters and 5 digits would make 1025 characters; the result is cut to 1023 and still
    // counts as formatted.
    ASSERT_TRUE(SFormatEndAction(std::string(1020, 'a') + "%d", 12345, &out));
    EXPECT_EQ(out.size(), 1023u);
}
TEST_F(SMovieSceneMgrTest, ADialogueShowsItsStagesAndMovesOnWhenItsStageMovieEnds)
{
    WriteMovie(1, "TScene(2) TTotal(3)");
    Begin();
    SMovieDialogMgr& dialogues = Dialogues();
    Script().Run("rawset(_G, 'MovieDialogMgr', false)"
                 " rawset(_G, 'UserFunc', {[3] = function() Seen = Seen .. 'U3 ' end})");
    ASSERT_EQ(dialogues.Init(), 1);
    SClientServices::InstallModuleServices(&dialogues);
    EXPECT_EQ(&SGetMovieDialogServices(), &dialogues);
    Script().Run("Seen = ''");

    // Stage 0 is spoken and shown at once. The counter then already names the stage to come, so
    // the NPC asked for below is that of stage 1.
    dialogues.PlayMovieDialog(1);
    EXPECT_EQ(Script().Text("Seen"), "OnShowNpcDlg(2,hi,7) ");
    EXPECT_EQ(dialogues.GetCurDialogNpcTmpId(), 9) << "the counter moved to stage 1";
    // An appended script is joined to the dialogue's own with a semicolon, so both run at the end,
    // in that order.
    dialogues.AddAppendEndScript("Seen = Seen .. 'T '");
    EXPECT_EQ(dialogues.GetEndScript(), "Seen = Seen .. 'E ';Seen = Seen .. 'T '");

    Script().Run("Seen = ''");
    dialogues.PlayNextMovieDialog();
    EXPECT_EQ(Movies().GetCtrl().CurMovieId, 1u);
    // The stage's user function 3 runs before its movie starts; the zero position makes this a
    // test of how the text begins.
    EXPECT_EQ(Script().Text("Seen").rfind("U3 StartMovie(", 0), 0u) << Script().Text("Seen");
    EXPECT_EQ(dialogues.GetPreMovieDialogMovieId(), 1u);

    // The stage's movie ends: the dialogue goes on to the spoken stage 2.
    Script().Run("Seen = ''");
    // No call to PlayNextMovieDialog is made here: the end of the stage's movie, whose id the
    // dialogue remembered, shows stage 2 and moves the counter to 3.
    TicksToEnd();
    EXPECT_NE(Script().Text("Seen").find("EndMovie(1,0) OnShowNpcDlg(0,bye,0) "), std::string::npos)
        << Script().Text("Seen");
    EXPECT_EQ(dialogues.GetStageCounter(), 3);

    // Stage 3 is empty: the dialogue stops and its end script runs.
    Script().Run("Seen = ''");
    dialogues.PlayNextMovieDialog();
    EXPECT_EQ(Script().Text("Seen"), "OnNpcDlgStop() E T ");
    EXPECT_EQ(dialogues.GetCurDialogId(), 0);
    dialogues.UnInit();
}

TEST_F(SMovieSceneMgrTest, ADialogueStopsAtAnEmptyStageAndAfterItsFifteenth)
{
    Begin();
    SMovieDialogMgr& dialogues = Dialogues();
    Script().Run("rawset(_G, 'MovieDialogMgr', false)");
    ASSERT_EQ(dialogues.Init(), 1);
    SClientServices::InstallModuleServices(&dialogues);
    Script().Run("Seen = ''");
    // The first stage is already empty, so starting and stopping happen in one call.
    dialogues.PlayMovieDialog(2);
    EXPECT_EQ(Script().Text("Seen"), "OnNpcDlgStop() ");
    EXPECT_EQ(dialogues.GetMovieDialogId(), 0u);
    dialogues.AddAppendEndScript("x");
    EXPECT_EQ(dialogues.GetEndScript(), "") << "no dialogue runs";

    dialogues.PlayMovieDialog(3);
    // PlayMovieDialog has shown the first stage, so fourteen more calls use up the fifteen. The
    // dialogue still counts as running after the last one, and only the next call stops it.
    for (int32_t i = 1; i < SMovieDialogCfg::STAGE_COUNT; ++i)
        dialogues.PlayNextMovieDialog();
    EXPECT_EQ(dialogues.GetMovieDialogId(), 3u);
    EXPECT_EQ(dialogues.GetStageCounter(), 15);
    Script().Run("Seen = ''");
    dialogues.PlayNextMovieDialog();
    EXPECT_EQ(Script().Text("Seen"), "OnNpcDlgStop() ");
    EXPECT_EQ(dialogues.GetMovieDialogId(), 0u);
    dialogues.UnInit();
}

TEST_F(SMovieSceneMgrTest, ThePlayersDialogueStarterPlaysItsProfessionsVariant)
{
    Begin();
    SMovieDialogMgr& dialogues = Dialogues();
    Script().Run("rawset(_G, 'MovieDialogMgr', false)");
    ASSERT_EQ(dialogues.Init(), 1);
    SClientServices::InstallModuleServices(&dialogues);
    SPlayer* player = SGetClientPlayer();
    ASSERT_NE(player, nullptr);
    // The expected variants below are those of profession 0, so the player's profession is pinned
    // first.
    ASSERT_EQ(player->GetProf(), 0);
    SPlayerMovieDialog* starter = player->GetPlayerDlgMovie();

    // Dialogue 2 names dialogue 3 for the first profession; dialogue 1 names none.
    starter->PlayMovieDialog(2);
    EXPECT_EQ(dialogues.GetMovieDialogId(), 3u);
    // Each dialogue is stopped before the next start, so the id read afterwards cannot stem from
    // the earlier one.
    dialogues.StopMovieDialog();
    starter->PlayMovieDialog(1);
    EXPECT_EQ(dialogues.GetMovieDialogId(), 1u);
    dialogues.StopMovieDialog();
    // Ids without a row reach the module as they are, which ends them at once.
    for (const int32_t id : {0, -5, INT32_MIN, 99})
    {
        Script().Run("Seen = ''");
        starter->PlayMovieDialog(id);
        EXPECT_EQ(Script().Text("Seen"), id == 0 ? "" : "OnNpcDlgStop() ") << id;
        EXPECT_EQ(dialogues.GetMovieDialogId(), 0u) << id;
    }

    // A starter whose player index is not in use plays nothing.
    for (const int32_t index : {-1, player->GetIndex() + 1, INT32_MAX})
    {
        SPlayerMovieDialog other;
        other.Attach(index);
        other.PlayMovieDialog(1);
        EXPECT_EQ(dialogues.GetMovieDialogId(), 0u) << index;
    }
    dialogues.UnInit();
}

// The client still at login: no own player, and the login scene's selected profession reached
// through the login module. Movie 5 names movie 6 for profession 1 and nothing (0) for the
// others; movie 6 names nothing.
class SMovieSceneMgrAtLoginTest : public TMovieSceneFixture
{
protected:
    void SetUp() override
    {
        // The base comes first; the settings that follow have to be in place before a test calls
        // Begin, which builds the client from them.
        TMovieSceneFixture::SetUp();
        SLogicEnv::Get().loginServices = &m_services;
        m_ownPlayer = false;
        std::vector<std::string> five = MovieRow(5, 0);
        // The columns for professions lie side by side, so the first one plus 1 is that of
        // profession 1.
        five[SMovieCfg::COL_PROF_CHG0 + 1] = "6";
        m_extraMovies = {five, MovieRow(6, 0)};
        WriteMovie(5, "TScene(2) TTotal(3)");
        WriteMovie(6, "TScene(2) TTotal(3)");
    }

    void TearDown() override
    {
        // The scene outlives the test.
        Select(-1);
        // The environment holds a plain pointer to a member of this fixture, so it is cleared
        // before the fixture is destroyed.
        SLogicEnv::Get().loginServices = nullptr;
        TMovieSceneFixture::TearDown();
    }

    static void Select(int32_t profession) { SGetLoginScence()->SetCurSelRole(profession); }

    SClientLoginServices m_services;
};

TEST_F(SMovieSceneMgrAtLoginTest, WithoutAnOwnPlayerTheSelectedProfessionPicksTheMovie)
{
    Begin();
    ASSERT_EQ(SGetClientPlayer(), nullptr);
    struct Case
    {
        int32_t selected;
        uint32_t played;
    };
    const Case cases[] = {
        {1, 6u},  // the profession's column names movie 6
        {0, 5u},  // column 0: kept
        {3, 5u},  // the last profession column, 0: kept
        {-1, 5u}, // nothing selected
    };
    // Each Load(5) replaces the movie of the row before; the rows that expect 5 thus prove that
    // the selection is read anew each time.
    for (const Case& c : cases)
    {
        Select(c.selected);
        Movies().Load(5);
        EXPECT_EQ(Movies().GetCtrl().CurMovieId, c.played) << c.selected;
    }
}

TEST_F(SMovieSceneMgrAtLoginTest, TheOwnPlayersProfessionWinsOverTheSelectedOne)
{
    // Overrides what SetUp chose, which works because Begin has not run yet.
    m_ownPlayer = true;
    Begin();
    ASSERT_EQ(m_body->GetProfession(), 0);
    Select(1);
    // The own player's profession 0 has no replacement and keeps 5. Had the selected profession 1
    // been used, movie 6 would be playing.
    Movies().Load(5);
    EXPECT_EQ(Movies().GetCtrl().CurMovieId, 5u);
}

TEST_F(SMovieSceneMgrAtLoginTest, ADialogueGoesOnAfterAStageMovieReplacedByTheSelectedProfession)
{
    Select(1);
    Begin();
    SMovieDialogMgr& dialogues = Dialogues();
    Script().Run("rawset(_G, 'MovieDialogMgr', false)");
    ASSERT_EQ(dialogues.Init(), 1);
    SClientServices::InstallModuleServices(&dialogues);
    dialogues.PlayMovieDialog(4);
    EXPECT_EQ(Movies().GetCtrl().CurMovieId, 6u);
    // The dialogue must remember the movie that really plays. With the id from before the
    // replacement it could not match the end of movie 6 to its stage and would stand still.
    EXPECT_EQ(dialogues.GetPreMovieDialogMovieId(), 6u);

    Script().Run("Seen = ''");
    TicksToEnd();
    EXPECT_NE(Script().Text("Seen").find("EndMovie(6,0) OnShowNpcDlg(0,after,0) "),
              std::string::npos)
        << Script().Text("Seen");
    EXPECT_EQ(dialogues.GetStageCounter(), 2);
    dialogues.UnInit();
}
} // namespace

TEST_F(SMovieSceneMgrTest, ChgRoleAttrReachesOnlyTheSelectedRoleWhileNothingPlays)
{
    Begin();
    Movies().CreateScene(SCENE_MAP);
    ASSERT_EQ(Movies().CreateAudioRole("m", "a"), 1);
    auto* audio = static_cast<SMovieAudioRole*>(Movies().FindRole("m"));
    ASSERT_NE(audio, nullptr);
    // The role exists and the attribute is known, so the refusal is due to the missing selection
    // alone.
    EXPECT_EQ(Movies().ChgRoleAttr("m", "Audioname", "b"), 0);
    EXPECT_EQ(audio->GetSoundName(), "a");
    audio->Select(1);
    // The state is written directly, which isolates the playing check from everything Resume would
    // do besides.
    Movies().GetCtrlData()->CurState = SSceneCtrlData::STATE_PLAYING;
    EXPECT_EQ(Movies().ChgRoleAttr("m", "Audioname", "b"), 0);
    Movies().GetCtrlData()->CurState = SSceneCtrlData::STATE_STOPED;
    // Selected and stopped again, so the next three refusals come from the arguments: an unknown
    // attribute, an unknown role and a null name. The same call with good arguments then succeeds.
    EXPECT_EQ(Movies().ChgRoleAttr("m", "Other", "b"), 0);
    EXPECT_EQ(Movies().ChgRoleAttr("none", "Audioname", "b"), 0);
    EXPECT_EQ(Movies().ChgRoleAttr(nullptr, "Audioname", "b"), 0);
    EXPECT_EQ(Movies().ChgRoleAttr("m", "Audioname", "b"), 1);
    EXPECT_EQ(audio->GetSoundName(), "b");
}
