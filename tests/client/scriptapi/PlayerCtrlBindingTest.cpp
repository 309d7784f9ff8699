/*
 * Runs Lua snippets against the player control module and checks the outcome in three places: the
 * value the script gets back, the state of the C++ module, and the journal of calls that reach the
 * fake scene. A call goes from the script through the tolua binding into the module and on to that
 * scene, which logs it or answers from fields the test has filled in beforehand. The module starts
 * only once map, player and body exist. Journal comparisons cover the whole list of matches, so a
 * test clears the journal between two rounds. A second fixture adds navigation for automatic runs.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/support/TNoRepresentScenceServices.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/client/logic/world/TNavigationRecorder.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TPlayerBindingTest.h"

// The player control module through G_PlayerCtrl, with its pick result and
// position records, on the real module: the own player has a body in the
// client map, the representation scene is a recording fake.
namespace
{
using Lines = std::vector<std::string>;

// The expected function names of the bound class. The list is built on the first call and shared
// afterwards, so callers get a reference to one constant vector.
const std::vector<std::string>& CtrlNames()
{
    static const std::vector<std::string> names{"Wait",
                                                "OnUnctrl",
                                                "FollowNpc",
                                                "PickupObject",
                                                "FollowAttack",
                                                "Revive",
                                                "SwitchMapAudio",
                                                "SetPlayerTarget",
                                                "AutoGoto",
                                                "AutoGotoByPosId",
                                                "AutoGotoDoScript",
                                                "AutoFindNpc",
                                                "ResponseDialogInput",
                                                "ReqCloseCurDlg",
                                                "ChkCamera",
                                                "BitAnd",
                                                "BitOr",
                                                "BitShiftLeft",
                                                "BitShiftRight",
                                                "BitNot",
                                                "Catch",
                                                "CalcCurAutoPathTime",
                                                "TurnBack",
                                                "ScreenPick",
                                                "SwitchFight",
                                                "StartAutorun",
                                                "AutoRecvTask",
                                                "AutoRwdTask",
                                                "StopAutorun",
                                                "SendInput",
                                                "TriggerTest",
                                                "PlayAudio",
                                                "StopAudio",
                                                "StopAutoPath",
                                                "DlySwitchMapAudio",
                                                "BeginCatchUserInput",
                                                "UserInput",
                                                "EndCatchUserInput",
                                                "FreshDisplaySettings",
                                                "GetCurDesplayTime",
                                                "CanSwitchFight",
                                                "AutoFindMail",
                                                "AutoFindRepair",
                                                "Fade",
                                                "IsAutoPathing",
                                                "GetCurAutoPathDestX",
                                                "GetCurAutoPathDestY",
                                                "GetCurAutoPathDestZ",
                                                "NeedHideLocalEf",
                                                "OnUIEdgeVisible",
                                                "AutoFindPlayer",
                                                "TriggerAutoActScript",
                                                "DialogNpcByTmplteId",
                                                "AutoFollowTeamMemb",
                                                "SwitchView",
                                                "AutoGotoInst",
                                                "Goto",
                                                "CoordGoto",
                                                "TouchDown",
                                                "TouchUp",
                                                "TouchMove",
                                                "StepGame",
                                                "TouchClick",
                                                "MovieJump",
                                                "InstProcess",
                                                "TouchScroll",
                                                "GetCurCameraMode",
                                                "StopAutoAct",
                                                "GetCurCameraYaw",
                                                "GetCurCameraPitch",
                                                "GetCurCameraYawMin",
                                                "GetCurCameraYawMax",
                                                "GetCurCameraPitchMin",
                                                "GetCurCameraPitchMax",
                                                "BuildCameraCfg",
                                                "ReqDlySwitchScene",
                                                "ReqSwitchScene",
                                                "ForceLoadResource",
                                                "PauseScene",
                                                "GoOnScene",
                                                "PauseAllSound",
                                                "DefCameraAngle",
                                                "PushCameraNear",
                                                "PushCameraFar",
                                                "SetCurCameraControlModel",
                                                "SetCurCameraViewFocus",
                                                "SetCurCameraPos",
                                                "SetCurCameraRot",
                                                "CameraFollow",
                                                "CameraCurveMove",
                                                "RefreshCameraStyle",
                                                "DoUseCamera",
                                                "RereshCameraLine",
                                                "CombatCamera",
                                                "GetCurUseLine",
                                                "GetCurGCStyle",
                                                "SetCameraDirty",
                                                "EnableSceneRender",
                                                "CheckPickResult",
                                                "SetSceneNodeHeadInfoHeight",
                                                "SetOnlyDynamicObjRender",
                                                "ChangeEffectProgress",
                                                "EnableBlur",
                                                "SetLogFlags",
                                                "SwitchCameraCtrl",
                                                "ChgCameraVDist",
                                                "GetSwitchSceneMapIndex",
                                                "EnableHighQualityRender",
                                                "PushDlySwitchScript",
                                                "IsDlySwitchScene",
                                                "SetPreloadingStyle",
                                                "BeginEF",
                                                "EndEF"};
    return names;
}

// The representation scene: music and scene switches journalled, picks answered from `pick`
// and `owners`.
class TCtrlScene : public TNoRepresentScenceServices
{
public:
    explicit TCtrlScene(TBenchJournal* journal) : m_journal(journal)
    {
        // Registers in the constructor, so the scene is in place before SetUp starts the module,
        // and stays until the fixture is destroyed, which is after TearDown. The destructor sets
        // the pointer to null and does not restore an earlier scene, so two of these must not
        // overlap.
        SLogicEnv::Get().representScenceServices = this;
    }
    ~TCtrlScene() override { SLogicEnv::Get().representScenceServices = nullptr; }
    void PlayMusic(const char* name, int32_t a, int32_t c, int32_t unit, int32_t d) override
    {
        m_journal->Call("Scene.PlayMusic", std::string(name), a, c, unit, d);
    }
    void SwitchMapMusic(const char* name, int32_t a, int32_t b) override
    {
        m_journal->Call("Scene.SwitchMapMusic", std::string(name), a, b);
    }
    void SetWeather(const char* name) override
    {
        m_journal->Call("Scene.SetWeather", std::string(name));
    }
    int32_t LoadScene(const char* name) override
    {
        m_journal->Call("Scene.LoadScene", std::string(name));
        return 1;
    }
    const char* GetCurSceneName() override { return "scene1"; }
    // Ignores the screen coordinates and copies the prepared result whole. Two picks at different
    // points therefore give the same answer until the test changes `pick`.
    void PickUnits(int32_t, int32_t, int32_t, int32_t, const SLogicVectorBase*,
                   SScenePickResult* out) override
    {
        *out = pick;
    }
    // Only the one unit in `ownedUnit` has an owner. For any other unit the result is 0 and both
    // out parameters stay unwritten, so a caller may read them only after a 1.
    int32_t FindUnitOwner(uint32_t unit, int32_t* kind, int32_t* index) override
    {
        if (unit != ownedUnit)
            return 0;
        *kind = ownerKind;
        *index = ownerIndex;
        return 1;
    }

    SScenePickResult pick;
    // Starts at the highest 32-bit value, so an ordinary unit number such as 9 has no owner until
    // a test sets this field to it.
    uint32_t ownedUnit = 0xFFFFFFFFu;
    int32_t ownerKind = 0;
    int32_t ownerIndex = -1;

private:
    TBenchJournal* m_journal;
};

// The host's wait callback: counts its rounds and moves the test clock on by 1 ms each.
int32_t g_waitRounds = 0;
// The callback signature leaves no room for a fixture, hence the global counter. It is never reset
// here: a test sets it to 0 before each stretch it wants to count.
int32_t CountRound(void*)
{
    ++g_waitRounds;
    // Ties rounds to time: with 1 ms added per round, a wait of 3 ms is expected to take exactly
    // three rounds.
    STimeAdvanceTestMilliSecondes(1);
    return 1;
}

// Shared bench for the module tests. The scene is a member and so exists before SetUp, while map,
// player, body and the started module come from SetUp. A failed ASSERT there ends SetUp, and
// GoogleTest then skips the test body but still runs TearDown.
class PlayerCtrlBindingTest : public TPlayerBindingTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because everything below uses what it brings up: the script state,
        // the module set and the helpers that make players and bodies.
        TPlayerBindingTest::SetUp();
        SMapSet* maps = SGetMapSet();
        ASSERT_NE(maps, nullptr);
        maps->ExportReloadClient(1, 0, 0, 0);
        m_clientMap = maps->GetClientMap();
        ASSERT_NE(m_clientMap, nullptr);
        m_player = MakePlayer();
        ASSERT_NE(m_player, nullptr);
        // The body is placed in the client map, so it needs both the map and the player from the
        // steps above. Tests later compare picks and sound units with this body.
        m_body = MakeBody(m_player, m_clientMap);
        ASSERT_NE(m_body, nullptr);
        // The environment guards its globals once the modules are up: the name exists already,
        // as when the module starts with the others.
        Run("rawset(_G, 'G_PlayerCtrl', false)");
        // Init needs the global's name to exist already. If it fails, the text printed by the
        // scripts is shown with the assertion, since that is where a Lua error would appear.
        ASSERT_EQ(Ctr().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Ctr());
        // Drops whatever the start-up steps logged, so that a test's exact comparison sees only
        // calls it caused itself.
        Journal().Clear();
    }

    void TearDown() override
    {
        // The callback is process-wide state. Without this reset, the one installed by the waiting
        // test would still be called in the tests that run after it.
        SSetHostWaitCallback(nullptr, nullptr);
        // The module shuts down before the base takes the environment away, the reverse of the
        // order in SetUp.
        Ctr().UnInit();
        TPlayerBindingTest::TearDown();
    }

    void WriteExtraTables() override
    {
        // PlayAudio(1, ...) is expected to play a.ogg, so id 1 stands for the first row below the
        // header.
        TWriteTabTable("./settings/other/audiocfg.txt", {"audio_name"}, {{"a.ogg"}, {""}});
    }

    SClientPlayerCtrMgr& Ctr() { return Net().Modules().GetPlayerCtrMgr(); }

    // The variable names in table `kind` (".get" or ".set") of class `type`'s metatable, sorted.
    Lines Variables(const char* type, const char* kind)
    {
        Lines names;
        // The type must be registered already. For an unknown name this pushes nil, and the raw
        // read below needs a real table.
        luaL_getmetatable(L, type); // mt
        lua_pushstring(L, kind);    // mt, kind
        // A raw read looks only in this metatable itself. An ordinary read could follow __index
        // and return an inherited table.
        lua_rawget(L, -2);          // mt, table
        if (lua_istable(L, -1))
        {
            lua_pushnil(L); // mt, table, key
            // The key type is tested before lua_tostring because that function turns a number key
            // into a string in place, which would confuse the next lua_next.
            while (lua_next(L, -2) != 0)
            {
                // mt, table, key, value
                if (lua_type(L, -2) == LUA_TSTRING)
                    names.push_back(lua_tostring(L, -2));
                // Removes only the value; the key must stay on the stack for lua_next to find the
                // following entry.
                lua_pop(L, 1); // mt, table, key
            }
        }
        // Two slots remain on either path: the metatable plus the table after the loop has used up
        // its key, or the metatable plus whatever non-table value was found. In the second case
        // the returned list is empty.
        lua_pop(L, 2); //
        // lua_next gives no dependable order, so sorting is what makes a comparison with a fixed
        // list possible.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The initializer may call Journal() because the base class is fully constructed before the
    // members are.
    TCtrlScene m_scene{&Journal()};
    TFakeRepresentCameraServices m_camera;
    SLMap* m_clientMap = nullptr;
    SPlayer* m_player = nullptr;
    SNpc* m_body = nullptr;
};

TEST_F(PlayerCtrlBindingTest, TheModuleAndItsRecordsExposeExactlyTheirMembers)
{
    // Pins the length apart from the contents: adding or dropping a name in CtrlNames fails here
    // until the number is changed too.
    EXPECT_EQ(CtrlNames().size(), 113u);
    TExpectClassSurface(L, "SClientPlayerCtrMgr", CtrlNames());
    // The records have variables only: no functions of their own.
    TExpectClassSurface(L, "SLogicPosParameter", {});
    TExpectClassSurface(L, "SLogicPickResult", {});
    // The script's global must wrap the very module the C++ side uses, or the later tests would
    // compare two different objects.
    EXPECT_EQ(TGlobalObject(L, "G_PlayerCtrl"), &Ctr());
    EXPECT_EQ(Variables("SLogicPosParameter", ".get"), (Lines{"nX", "nY", "nZ"}));
    // The same three names in both tables mean that each coordinate can be read and written.
    EXPECT_EQ(Variables("SLogicPosParameter", ".set"), (Lines{"nX", "nY", "nZ"}));
    // The sort is by byte value, so names with a capital come first: Pos and Type before pNodeNpc
    // and pObj.
    EXPECT_EQ(Variables("SLogicPickResult", ".get"), (Lines{"Pos", "Type", "pNodeNpc", "pObj"}));
    EXPECT_EQ(Variables("SLogicPickResult", ".set"), (Lines{"Pos", "Type", "pNodeNpc", "pObj"}));
}

TEST_F(PlayerCtrlBindingTest, BitOperationsComputeOnThirtyTwoBits)
{
    // `call` is the text after "G_PlayerCtrl:", and `result` is the returned number as text, which
    // shows the sign.
    struct Case
    {
        std::string call;
        std::string result;
    };
    // Shift counts use only their low five bits: 33 becomes 1 and gives 2, -1 becomes 31, and 32
    // becomes 0 and leaves 5 unchanged. In 3 << 31 only the lowest bit stays within the word,
    // hence -2147483648. Right shifts copy the sign bit, so -8 gives -4, and -1 stays -1 for a
    // count of 40, which acts as 8.
    const std::vector<Case> cases{
        {"BitShiftLeft(1, 33)", "2"},
        {"BitShiftLeft(1, 31)", "-2147483648"},
        {"BitShiftLeft(-1, 4)", "-16"},
        {"BitShiftLeft(3, -1)", "-2147483648"},
        {"BitShiftRight(-8, 1)", "-4"},
        {"BitShiftRight(-1, 40)", "-1"},
        {"BitShiftRight(-2147483648, 31)", "-1"},
        {"BitShiftRight(2147483647, 30)", "1"},
        {"BitShiftRight(5, 32)", "5"},
        {"BitNot(0)", "-1"},
        {"BitNot(-2147483648)", "2147483647"},
        {"BitAnd(-1, 255)", "255"},
        {"BitOr(1, 6)", "7"},
        {"BitOr(-2147483648, 1)", "-2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval("G_PlayerCtrl:" + c.call), c.result) << c.call;
}

TEST_F(PlayerCtrlBindingTest, CheckPickResultHandsOutTheModulesOneRecord)
{
    m_scene.pick.kind = 1;
    m_scene.pick.pos = {10, 20, 30};
    Run("pick = G_PlayerCtrl:CheckPickResult(5, 6)");
    m_scene.pick.pos = {40, 50, 60};
    Run("other = G_PlayerCtrl:CheckPickResult(7, 8, 0)");
    // rawequal bypasses any __eq metamethod, so true means one and the same userdata and not
    // merely two records with equal contents.
    EXPECT_EQ(Eval("rawequal(pick, other)"), "true");
    // `pick` came from the first call but shows the second call's coordinates. A script that wants
    // to keep a pick has to copy the values before it picks again.
    EXPECT_EQ(Eval("pick.Pos.nX .. ',' .. pick.Pos.nY .. ',' .. pick.Pos.nZ"), "40,50,60");
    EXPECT_EQ(Eval("pick.Type"), "1");
    lua_getglobal(L, "pick"); // pick
    // The pointer stays usable after the pop because the record belongs to the module and not to
    // the Lua value.
    SLogicPickResult* record = static_cast<SLogicPickResult*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1); //
    EXPECT_EQ(record, Ctr().CheckPickResult(0, 0));
}

TEST_F(PlayerCtrlBindingTest, APickedNpcIsReadOnlyWhileItIsThere)
{
    // The record outlives what it picked: once the NPC left, the pick gives nil, also when the
    // pool's next NPC takes its slot.
    SNpc* picked = MakeNpc(1, m_clientMap);
    ASSERT_NE(picked, nullptr);
    // Noted now, because the NPC must not be touched once it has been destroyed, while its slot
    // number is still needed below.
    const int32_t index = picked->GetPoolIndex();
    // A pick of kind 0 names unit 9, the scene reports that unit as owned with kind 1 and this
    // pool index, and the module turns that into the NPC. All five fields have to agree, or the
    // pick holds no NPC.
    m_scene.pick.kind = 0;
    m_scene.pick.unit = 9;
    m_scene.ownedUnit = 9;
    m_scene.ownerKind = 1;
    m_scene.ownerIndex = index;
    Run("pick = G_PlayerCtrl:CheckPickResult(5, 6)");
    ASSERT_EQ(Eval("pick.pNodeNpc:GetIndex()"), std::to_string(index));
    Set().Destroy(index);
    // The script did nothing in between; the read itself has to notice that the NPC is gone.
    EXPECT_EQ(Eval("pick.pNodeNpc"), "nil");
    // A chained use fails with Lua's ordinary error for indexing nil, which a script can catch,
    // before any function of the dead NPC is reached.
    EXPECT_NE(ErrorOf("pick.pNodeNpc:GetSkillList():FindSkill(1)").find("attempt to index"),
              std::string::npos);
    SNpc* next = MakeNpc(1, m_clientMap);
    ASSERT_NE(next, nullptr);
    // Makes sure the slot really was reused. Otherwise the next check would not show that an equal
    // index alone is not enough to bring the old pick back to life.
    ASSERT_EQ(next->GetPoolIndex(), index);
    EXPECT_EQ(Eval("pick.pNodeNpc"), "nil");
    // What a script assigns is named too: it reads back while it is there.
    Push("other", next, "SNpc");
    Run("pick.pNodeNpc = other");
    EXPECT_EQ(Eval("pick.pNodeNpc:GetIndex()"), std::to_string(index));
    // This time the NPC was put in by the script, and the field must still turn to nil when it
    // leaves.
    Set().Destroy(index);
    EXPECT_EQ(Eval("pick.pNodeNpc"), "nil");
    Run("pick.pNodeNpc = nil");
    EXPECT_EQ(Eval("pick.pNodeNpc"), "nil");
}

TEST_F(PlayerCtrlBindingTest, PickResultFieldsConvertAndCopyAsTheirKindsAsk)
{
    m_scene.pick.kind = 0;
    m_scene.pick.unit = 9;
    m_scene.ownedUnit = 9;
    m_scene.ownerKind = 1;
    m_scene.ownerIndex = m_body->GetPoolIndex();
    Run("pick = G_PlayerCtrl:CheckPickResult(5, 6)");
    // Picking again from C++ returns the shared record with the same contents, as the scene's
    // answer has not changed. Through this pointer the test sees directly what the script writes.
    SLogicPickResult* record = Ctr().CheckPickResult(5, 6);
    EXPECT_EQ(record->pNodeNpc, m_body);
    EXPECT_EQ(Eval("pick.pNodeNpc:GetIndex()"), std::to_string(m_body->GetPoolIndex()));
    EXPECT_EQ(Eval("pick.pObj"), "nil");

    // Type reads unsigned and takes a signed number.
    Run("pick.Type = -1");
    EXPECT_EQ(record->Type, -1);
    // The stored -1 is read as its unsigned 32-bit value, 4294967295.
    EXPECT_EQ(Eval("pick.Type"), "4294967295");
    // On the way in the number is clamped to the signed range, giving 2147483647. Reading Type and
    // writing the same number back can therefore change it.
    Run("pick.Type = 4294967295");
    EXPECT_EQ(record->Type, 2147483647);

    // Pos is a reference into the record; assigning copies the three coordinates.
    Run("local pos = pick.Pos pos.nX = 7 pos.nY = -8 pos.nZ = 9");
    EXPECT_EQ(record->Pos.nX, 7);
    EXPECT_EQ(record->Pos.nY, -8);
    EXPECT_EQ(record->Pos.nZ, 9);
    SLogicPosParameter given{100, 200, 300};
    Push("other", &given, "SLogicPosParameter");
    // The later write to other.nX changes only `given`. The record still holding 100 below shows
    // that the assignment copied the values and kept no reference.
    Run("pick.Pos = other other.nX = 1");
    EXPECT_EQ(record->Pos.nX, 100);
    EXPECT_EQ(record->Pos.nY, 200);
    EXPECT_EQ(record->Pos.nZ, 300);
    const std::string error = ErrorOf("pick.Pos = nil");
    // A position is held by value, so nil has nothing to copy and is refused, unlike in the object
    // fields below.
    EXPECT_NE(error.find("invalid type in variable assignment"), std::string::npos) << error;

    // The object fields store what they are given, nil included.
    Run("pick.pNodeNpc = nil pick.pObj = nil");
    EXPECT_EQ(record->pNodeNpc, nullptr);
    EXPECT_EQ(Eval("pick.pNodeNpc"), "nil");
    EXPECT_EQ(Eval("pick.pObj"), "nil");
    Run("pick.pNodeNpc = Me:GetNpc()");
    EXPECT_EQ(record->pNodeNpc, m_body);
}

TEST_F(PlayerCtrlBindingTest, AddedArgumentsReachTheModule)
{
    // PlayAudio: no NPC of the script's choosing, so the sound plays at the own body's unit.
    const std::string unit = std::to_string(m_body->GetRepresent().GetRPID());
    // With only two numbers given, the two trailing values reach the scene as 0. The second call
    // shows where each goes: 3 comes right after the name, 4 before the unit and 5 after it, while
    // the third argument, 0, selects no NPC.
    Run("G_PlayerCtrl:PlayAudio(1, 3)");
    Run("G_PlayerCtrl:PlayAudio(1, 3, 0, 4, 5)");
    EXPECT_EQ(Journal().Matching("Scene.PlayMusic"),
              (Lines{"Scene.PlayMusic(\"a.ogg\", 3, 0, " + unit + ", 0)",
                     "Scene.PlayMusic(\"a.ogg\", 3, 4, " + unit + ", 5)"}));
    // ReqSwitchScene: completes at once, without weather.
    Journal().Clear();
    Run("G_PlayerCtrl:ReqSwitchScene('s3', 0)");
    // The filter takes in every scene call, so this also proves that no weather or music call came
    // along with the load.
    EXPECT_EQ(Journal().Matching("Scene."), Lines{"Scene.LoadScene(\"s3\")"});
    // The switch was finished inside the request, so nothing is left waiting.
    EXPECT_EQ(Eval("G_PlayerCtrl:IsDlySwitchScene()"), "0");
    // FollowAttack takes at most two numbers; the module's extra value is the binding's.
    const std::string error = ErrorOf("G_PlayerCtrl:FollowAttack(1, 0, -1)");
    EXPECT_NE(error.find("error in function 'FollowAttack'."), std::string::npos) << error;
    // The second number may be left out; an empty string from ErrorOf means the call ran without
    // an error.
    EXPECT_EQ(ErrorOf("G_PlayerCtrl:FollowAttack(1)"), "");
}

TEST_F(PlayerCtrlBindingTest, UnsignedArgumentsSaturate)
{
    // Out-of-range numbers stop at the nearest limit: -1 gives 0 and 4294967296 gives 4294967295.
    // Wrapping would give exactly the opposite pair, so the two cases tell the behaviours apart.
    Run("G_PlayerCtrl:FollowNpc(-1)");
    // A target of 0 could also mean that nothing happened; the action kind shows that the call did
    // reach the module.
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_FOLLOW_NPC);
    EXPECT_EQ(Ctr().GetActTarget(), 0);
    Run("G_PlayerCtrl:FollowNpc(4294967296)");
    EXPECT_EQ(static_cast<uint32_t>(Ctr().GetActTarget()), 4294967295u);
}

TEST_F(PlayerCtrlBindingTest, PreloadingStyleSetsAndClearsBitsAndTheSwitchFlagIsZeroOrOne)
{
    // -1 has all bits set, so clearing it starts the test from empty flags whatever start-up left
    // behind.
    Ctr().SetPreloadingStyle(-1, 0);
    Run("G_PlayerCtrl:SetPreloadingStyle(1, 1)");
    // 6 covers two bits at once, and they join the first: 1 | 6 = 7. Clearing 2 below leaves 5, so
    // the other bits are kept.
    Run("G_PlayerCtrl:SetPreloadingStyle(6, 1)");
    EXPECT_EQ(Ctr().GetLoadFlags(), 7u);
    Run("G_PlayerCtrl:SetPreloadingStyle(2, 0)");
    EXPECT_EQ(Ctr().GetLoadFlags(), 5u);
    Ctr().SetPreloadingStyle(-1, 0);

    EXPECT_EQ(Eval("G_PlayerCtrl:IsDlySwitchScene()"), "0");
    STimeAdvanceTestMilliSecondes(5000);
    Run("G_PlayerCtrl:ReqDlySwitchScene('s2', 1)");
    // No tick runs between the request and this question, so the switch is still waiting and the
    // flag is 1.
    EXPECT_EQ(Eval("G_PlayerCtrl:IsDlySwitchScene()"), "1");
}

TEST_F(PlayerCtrlBindingTest, CameraStateReadsTheModulesMembers)
{
    Run("G_PlayerCtrl:RefreshCameraStyle(3)");
    EXPECT_EQ(Eval("G_PlayerCtrl:GetCurGCStyle()"), "3");
    // Compared with the module's own getter because the test sets no line itself; what counts is
    // that both sides agree.
    EXPECT_EQ(Eval("G_PlayerCtrl:GetCurUseLine()"), std::to_string(Ctr().GetCurUseLine()));
    EXPECT_EQ(Eval("G_PlayerCtrl:GetCurCameraMode()"), "2");
    // Nothing in this test sets a target map, a path or a yaw limit, so this line and those below
    // pin the values that hold without one.
    EXPECT_EQ(Eval("G_PlayerCtrl:GetSwitchSceneMapIndex()"), "-1");
    EXPECT_EQ(Eval("G_PlayerCtrl:IsAutoPathing()"), "0");
    EXPECT_EQ(Eval("G_PlayerCtrl:GetCurAutoPathDestX()"), "0");
    EXPECT_EQ(Eval("G_PlayerCtrl:GetCurCameraYawMin()"), "-5461");
}

TEST_F(PlayerCtrlBindingTest, GotoNeedsAPositionAndCoordGotoAllFiveNumbers)
{
    // Nil, no argument and plain numbers are all refused: the position has to be a vector object.
    for (const char* call :
         {"G_PlayerCtrl:Goto(nil)", "G_PlayerCtrl:Goto()", "G_PlayerCtrl:Goto(1, 2, 3)"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function 'Goto'."), std::string::npos)
            << call << ": " << error;
    }
    const std::string error = ErrorOf("G_PlayerCtrl:CoordGoto(1, 2, 3, 0)");
    EXPECT_NE(error.find("error in function 'CoordGoto'."), std::string::npos) << error;
    // new_local hands the vector to Lua's garbage collector, so the script need not free it.
    EXPECT_EQ(ErrorOf("G_PlayerCtrl:Goto(SLogicVector:new_local())"), "");
    EXPECT_EQ(ErrorOf("G_PlayerCtrl:CoordGoto(1, 2, 3, 0, 0)"), "");
}

TEST_F(PlayerCtrlBindingTest, BothStopAutoPathRegistrationsStopThePathAndRefuseArguments)
{
    // A single surplus argument is enough for a refusal, and the error text names the function,
    // which is what the check looks for.
    const std::string error = ErrorOf("G_PlayerCtrl:StopAutoPath(1)");
    EXPECT_NE(error.find("error in function 'StopAutoPath'."), std::string::npos) << error;
    EXPECT_EQ(ErrorOf("G_PlayerCtrl:StopAutoPath()"), "");
    EXPECT_EQ(Eval("G_PlayerCtrl:IsAutoPathing()"), "0");
    // CameraFollow lets nil through: no NPC to follow.
    EXPECT_EQ(ErrorOf("G_PlayerCtrl:CameraFollow(nil)"), "");
}

TEST_F(PlayerCtrlBindingTest, DelayedMapMusicKeepsAtMost255Bytes)
{
    Run("G_PlayerCtrl:DlySwitchMapAudio(string.rep('m', 300), 2)");
    // The call only stores the request; this tick passes it on to the scene.
    Ctr().Trigger10FPS();
    EXPECT_EQ(Journal().Matching("Scene.SwitchMapMusic"),
              Lines{"Scene.SwitchMapMusic(\"" + std::string(255, 'm') + "\", 2, 1)"});
    Journal().Clear();
    // Exactly 255 bytes pass uncut, the largest name that fits. With the second argument left out,
    // the scene receives 1 in its place.
    Run("G_PlayerCtrl:DlySwitchMapAudio(string.rep('n', 255))");
    Ctr().Trigger10FPS();
    EXPECT_EQ(Journal().Matching("Scene.SwitchMapMusic"),
              Lines{"Scene.SwitchMapMusic(\"" + std::string(255, 'n') + "\", 1, 1)"});
}

TEST_F(PlayerCtrlBindingTest, BuildCameraCfgWritesNothingOutsideTheEditor)
{
    // The folder is created so that a missing file below cannot be explained by a missing folder.
    std::filesystem::create_directories("./settings/map/revive");
    // select('#') counts returned values, so 0 means the function returns nothing at all, which a
    // returned nil would not satisfy.
    EXPECT_EQ(Eval("select('#', G_PlayerCtrl:BuildCameraCfg())"), "0");
    EXPECT_FALSE(std::filesystem::exists("./settings/map/revive/11.txt.output"));
}

TEST_F(PlayerCtrlBindingTest, WaitAndTheLoadingScreenCallTheHostBetweenSleeps)
{
    SSetHostWaitCallback(&CountRound, nullptr);
    g_waitRounds = 0;
    // The module calls the host once per millisecond waited, so the host keeps running during the
    // wait.
    Run("G_PlayerCtrl:Wait(3)");
    EXPECT_EQ(g_waitRounds, 3);
    g_waitRounds = 0;
    Run("G_PlayerCtrl:BeginEF(128)");
    // The wait for the loading screen is counted in the same way, one round per millisecond, so
    // the constant can be compared directly with the number of rounds.
    EXPECT_EQ(g_waitRounds, SClientPlayerCtrMgr::LOAD_SCREEN_WAIT_MS);
    EXPECT_NE(Ctr().GetLoadFlags() & SClientPlayerCtrMgr::LOAD_SCREEN, 0u);
    // EndEF works on its own copy: the script's variable keeps its number.
    EXPECT_EQ(Eval("(function() local f = 128 G_PlayerCtrl:EndEF(f) return f end)()"), "128");
}

// The same bench with the maps' navigation finding the straight line.
class PlayerCtrlAutoRunBindingTest : public PlayerCtrlBindingTest
{
protected:
    void WriteExtraTables() override
    {
        // The override replaces the parent's version, so it has to call it, or the audio table
        // would not be written.
        PlayerCtrlBindingTest::WriteExtraTables();
        // Before the client map loads, which takes its navigation from the facade.
        Maps().Graphic().Navigation = &m_navigation;
    }

    // The map facade points at this member, which stays alive through TearDown because members are
    // destroyed only with the fixture.
    TNavigationRecorder m_navigation;
};

TEST_F(PlayerCtrlAutoRunBindingTest, AutoRunPositionsKeptPastTheirNoticeDieWithIt)
{
    // The notice of a run hands copies of the body's place and of the goal, for the call only.
    m_navigation.path = {{1000, 2000, 0}, {5000, 5000, 0}};
    Script().Hook("G_PlayerSet.OnAutoRun",
                  "function(self, from, to) pick = { from = from, to = to, "
                  "seen = from.X .. ' ' .. to.X } end");
    // The path has to be set before the run starts: AutoGoto plans it, and StartAutorun leads to
    // the notice that the hook above catches.
    ASSERT_EQ(Ctr().AutoGoto(1, 5000, 5000, 10), 1);
    Ctr().StartAutorun();
    // Proves that the hook ran and that both vectors were readable during the call. `seen` is a
    // string built at that moment, so it outlives them.
    ASSERT_EQ(Eval("pick.seen"), "1000 5000");
    // Reads of either vector and a write must all fail with a Lua error naming the type, although
    // the script still holds the objects in `pick`.
    for (const char* use : {"return pick.from.X", "return pick.to.Y", "pick.to.X = 1"})
        EXPECT_NE(ErrorOf(use).find("attempt to use the destroyed SLogicVector"), std::string::npos)
            << use << ": " << ErrorOf(use);
}
} // namespace
