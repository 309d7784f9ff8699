/*
 * Runs scripts against the cut-scene module through the global MovieMgr and compares the outcome
 * with the module's own C++ state. It covers the registered names, the control record, values
 * computed from it, the roles of a scene and the loading of a movie. Results travel back as text
 * through one Lua global, while role objects are kept in further globals so that later snippets
 * can use them. A role needs a scene to live in, so the role tests create one first, and the
 * handles a script holds stop working when the role or its scene ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SMovieEffectRole.h"
#include "client/logic/movie/SMovieEntityRole.h"
#include "client/logic/movie/SMovieScriptRole.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "tests/client/logic/movie/TMovieSceneFixture.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/client/scriptapi/TActorBindingTest.h"

// The cut-scene module (the global MovieMgr its Init publishes), its control
// record and its roles through their bindings, on the cut-scene bench: the
// real module over the bench's NPCs, maps and players, with the recording
// facade.
namespace
{
// The names scripts use on MovieMgr. Spellings such as SetRelativeRoltation, IsStoped and Faidin
// are part of that interface, so correcting one here would make the comparison fail.
const std::vector<std::string>& SceneMgrNames()
{
    // Built on the first call and kept for the whole run, which makes it sound to return a
    // reference.
    static const std::vector<std::string> names{"ReloadScripts",
                                                "CreateScene",
                                                "DestroyScene",
                                                "SetRelativePos",
                                                "SetRelativeRoltation",
                                                "CreateNpcRole",
                                                "LoadExt",
                                                "CreateNormalNpcRole",
                                                "CreateRefNpcRole",
                                                "CreateEffectRole",
                                                "CreateAudioRole",
                                                "CreateScriptRole",
                                                "CreateCameraRole",
                                                "ChgTotalFrames",
                                                "ChgRoleKeyFrame",
                                                "RmvRoleKeyFrame",
                                                "CreateImageRole",
                                                "EnableLocalSpawn",
                                                "PreloadRes",
                                                "ClearAllPreloadRes",
                                                "ForceRoleVisible",
                                                "SeekRole",
                                                "DestroyRole",
                                                "SelectRole",
                                                "RenameRole",
                                                "IsPlaying",
                                                "IsStoped",
                                                "ReqStop",
                                                "SetOnlyDynamicObjRender",
                                                "Stop",
                                                "OnUserInput",
                                                "Unload",
                                                "SwitchCamera",
                                                "DetachMap",
                                                "ChgRoleRes",
                                                "ChgRoleFigure",
                                                "Seek",
                                                "DoOnly",
                                                "FindRole",
                                                "CombatPlay",
                                                "CombatPlayEx",
                                                "MovieJump",
                                                "Faidin",
                                                "Faidout",
                                                "IsCombatMoving",
                                                "NotiCombatInterruptable",
                                                "IsInterruptable",
                                                "OnNpcFigureChged",
                                                "PreBegin",
                                                "PreEnd",
                                                "PushEnv",
                                                "PopEnv",
                                                "PreloadRoles",
                                                "StopAllAudioRole",
                                                "GetCtrlData",
                                                "Suspend",
                                                "Resume",
                                                "Goto",
                                                "ContiPlay",
                                                "DirectPlay",
                                                "ResetJumpAction",
                                                "ResetEndAction",
                                                "FindNpcRole",
                                                "FindNpcRoleById",
                                                "CreateOneTimeEffect",
                                                "ChgRoleAttr",
                                                "NeedCapture",
                                                "SwitchEditView",
                                                "GetRelativeDPos",
                                                "IsRelativePlaying",
                                                "IsEditCameraUsing",
                                                "IsPreloadKeeping",
                                                "ChgRoleByNpc",
                                                "ChgRoleHairColor",
                                                "FilterMovies",
                                                "IsCurLocal",
                                                "CurNeedLocalAudio",
                                                "CurNeedHoldAudio",
                                                "IsContiLoading",
                                                "IsJustStart",
                                                "IsMaintainSeeking",
                                                "GetCurSceneMapId",
                                                "GetCurSceneMapRes",
                                                "GetCurPlayChoice",
                                                "Play",
                                                "SetWaitInput",
                                                "IsInputWaiting",
                                                "ShowTargetOnly",
                                                "OnNpcAtkMotionDone",
                                                "IsProcess",
                                                "NeedHideLocalNpc",
                                                "NeedHideLocalSound",
                                                "NeedHideLocalEf",
                                                "GetCurFrame",
                                                "GetEndFrame",
                                                "GetCurProcessMovieId",
                                                "GetLoadingMovieId",
                                                "RestartIterEntityRole",
                                                "NextIterEntityRole",
                                                "GetRelativeDRot",
                                                "GetOriginalDPos",
                                                "FindNodeRole",
                                                "TimeTrigger20FPS",
                                                "GetCombatEnvID",
                                                "SetCombatEnvID",
                                                "GetCombatEnvIndex",
                                                "SetCombatEnvIndex",
                                                "GetCombatEnvNpc"};
    return names;
}

// The bench's facade that also keeps what SetOnlyDynamicObjRender was given.
class TDynamicRenderRecorder : public TSceneRecorder
{
public:
    // The colour is written as an unsigned decimal, so 0xFF000000 reads 4278190080 in the record.
    void SetOnlyDynamicObjRender(int32_t on, uint32_t colour) override
    {
        Calls.push_back("SetOnlyDynamicObjRender(" + std::to_string(on) + ", " +
                        std::to_string(colour) + ")");
    }
};

// Joins the cut-scene bench to the complete client binding package. Scripts run in the module's
// own environment, so they see the same globals and objects as the module does.
class MovieBindingTest : public TMovieSceneFixture
{
protected:
    void SetUp() override
    {
        TMovieSceneFixture::SetUp();
        L = Script().Env()->GetLuaState();
        // The package is opened before Begin so that the module can be published under a class Lua
        // already knows. A failure ends the setup, since the tests depend on these classes.
        ASSERT_EQ(tolua_client_all_open(L), 1);
        Begin();
        // Leaves the record of facade calls empty for the test.
        TakeCalls();
    }

    void Run(const std::string& code)
    {
        // DoString answers 1 for success. On failure the message shows the snippet and whatever
        // the scripts have printed.
        EXPECT_EQ(Script().Env()->DoString(code.c_str()), 1) << code << "\n" << Script().Printed();
    }
    // The Lua expression as text ("nil" for nil).
    std::string Eval(const std::string& expression)
    {
        // The text passes through the global TResult, which the next Eval or ErrorOf overwrites.
        // Using rawset writes it without involving a metatable on the global table, and tostring
        // turns nil into text as well.
        Run("rawset(_G, 'TResult', tostring(" + expression + "))");
        return Script().Text("TResult");
    }
    // The error text of running `code` protected ("" when it ran).
    std::string ErrorOf(const std::string& code)
    {
        // The code becomes the body of a function, so a snippet like "return R.Stop" is allowed
        // too. An empty string counts as true in Lua, which is why the "ok and '' or" choice works
        // and yields "" after a success.
        Run("local ok, message = pcall(function() " + code +
            " end) rawset(_G, 'TResult', ok and '' or tostring(message))");
        return Script().Text("TResult");
    }
    // Makes `name` the global of role `role`'s object of class `type`.
    void RoleGlobal(const char* name, const char* role, const char* type)
    {
        // FindRole hands out the common type SMovieRole, so the cast is needed before the methods
        // of a particular kind can be called.
        Run(std::string("rawset(_G, '") + name + "', tolua.cast(MovieMgr:FindRole('" + role +
            "'), '" + type + "'))");
    }

    // Borrowed from the module's script environment in SetUp; the fixture does not close it.
    lua_State* L = nullptr;
};

// Error texts are searched for a part rather than compared whole, because Lua may put the source
// position in front.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(MovieBindingTest, ClassesHoldEveryRowAndTheModuleIsPublished)
{
    TExpectClassSurface(L, "SMovieSceneMgr", SceneMgrNames());
    TExpectClassSurface(L, "SMovieDirector", {"SwitchCamera", "Enable"});
    TExpectClassSurface(L, "SSceneCtrlData",
                        {"GetJumpAction", "GetEndAction", "SetJumpAction", "SetEndAction"});
    TExpectClassSurface(L, "SMovieEntityRole",
                        {"ExcScript", "ForceVisible", "GetNpcIdx", "GetNpc", "GetRtType", "GetPos",
                         "GetDir", "ChgAttr", "RemoveKeyFrame", "Select", "Valid", "RuntoOrgPos"});
    TExpectClassSurface(L, "SMovieScriptRole",
                        {"ExcScript", "EnableFog", "ChgSceneTimeScale", "WaitInput", "Fadin",
                         "Fadout", "Blur", "HoldScene", "SwitchScene", "ShakeScreen", "PlayUiEF",
                         "StopUiEF", "ShowHidePlayerUnRlNpc", "ChkShowAccount", "Hit",
                         "SeekLifeUpdate", "Interpolation"});
    TExpectClassSurface(
        L, "SMovieEffectRole",
        {"Select", "SeekLifeUpdate", "ChgAttr", "GetRepresent", "ForceVisible", "SetEffectScale"});
    TExpectClassSurface(
        L, "SMovieCameraRole",
        {"Play", "Stop", "Select", "Enable", "LockFocusPos", "LockFocusNode", "StopFocus"});
    TExpectClassSurface(L, "SMovieAudioRole",
                        {"Play", "Stop", "Fade", "SwitchSceneMusic", "ChgAttr"});
    TExpectClassSurface(L, "SMovieSubtitileRole", {"ResetContent", "ClearContent"});
    TExpectClassSurface(
        L, "SImageRole",
        {"ChgAlpha", "FullScreen", "ExcScript", "ForceVisible", "ChgAttr", "Select"});
    // tolua keeps the setters of a class in its '.set' table, so this counts the writable fields.
    // The keys are collected in a list first because the length operator doesn't count named keys.
    EXPECT_EQ(Eval("(function() local t = {} for k in pairs(SSceneCtrlData['.set']) do"
                   " t[#t + 1] = k end return #t end)()"),
              "26");
    // SMovieRole is a type without a class table.
    EXPECT_EQ(Eval("rawget(_G, 'SMovieRole')"), "nil");
    // The module's Init published itself under its class, which the package registered.
    EXPECT_EQ(Eval("tolua.type(MovieMgr)"), "SMovieSceneMgr");
    // Both calls answer 1, and the joined text is "11"; with no movie started the module reports
    // itself stopped.
    EXPECT_EQ(Eval("MovieMgr:IsStoped() .. MovieMgr:ReloadScripts()"), "11");
}

TEST_F(MovieBindingTest, ControlRecordFieldsAreTheModulesOwn)
{
    // A reference to the live record, so what a script writes has to show up here without fetching
    // it again.
    const SSceneCtrlData& ctrl = Movies().GetCtrl();
    // Covers the conversions: the text '12' is accepted as a number, the signed CurGotoFrame keeps
    // -3, and the unsigned WaitInput turns -1 into 0 instead of wrapping round to a huge value.
    Run("local c = MovieMgr:GetCtrlData() c.RelativePos.X = 5 c.CurFrame = '12'"
        " c.TimeScale = 0.5 c.CurGotoFrame = -3 c.WaitInput = -1");
    EXPECT_EQ(ctrl.RelativePos.x, 5);
    EXPECT_EQ(ctrl.CurFrame, 12u);
    EXPECT_EQ(ctrl.TimeScale, 0.5f);
    EXPECT_EQ(ctrl.CurGotoFrame, -3);
    EXPECT_EQ(ctrl.WaitInput, 0u);
    EXPECT_TRUE(Has(ErrorOf("MovieMgr:GetCtrlData().CurFrame = 'abc'"),
                    "invalid type in variable assignment."));
    // The refused text must not have disturbed the earlier value.
    EXPECT_EQ(ctrl.CurFrame, 12u);
    EXPECT_TRUE(Has(ErrorOf("MovieMgr:GetCtrlData().RelativePos = nil"),
                    "invalid type in variable assignment."));
    // Assigning a whole vector sets its three parts, and 1 + 2 + 3 = 6 checks them together.
    Run("MovieMgr:GetCtrlData().RelativePos = SLogicVector(1, 2, 3)");
    EXPECT_EQ(ctrl.RelativePos.x + ctrl.RelativePos.y + ctrl.RelativePos.z, 6);
    // GetRelativeDPos is the record's own vector.
    Run("MovieMgr:GetRelativeDPos().Z = 9");
    EXPECT_EQ(ctrl.RelativePos.z, 9);

    // The texts are kept exactly as given: the record can be read back from C++ and through the
    // getter.
    Run("local c = MovieMgr:GetCtrlData() c:SetJumpAction('J = 1') c:SetEndAction('E')");
    EXPECT_EQ(ctrl.JumpAction, "J = 1");
    EXPECT_EQ(Eval("MovieMgr:GetCtrlData():GetEndAction()"), "E");
    // A null text changes nothing.
    Run("local c = MovieMgr:GetCtrlData() c:SetJumpAction(nil) c:SetEndAction(nil)");
    EXPECT_EQ(ctrl.JumpAction, "J = 1");
    EXPECT_EQ(ctrl.EndAction, "E");
}

// These methods store nothing of their own; they derive their answers from the control record, so
// the test sets fields directly and watches the answers change.
TEST_F(MovieBindingTest, ComputedRowsReadTheRecord)
{
    SSceneCtrlData& ctrl = *Movies().GetCtrlData();
    // The last frame is the total less one. With a total of 0 this wraps round to 4294967295; with
    // 30 it is 29.
    EXPECT_EQ(Eval("MovieMgr:GetEndFrame()"), "4294967295");
    Run("MovieMgr:ChgTotalFrames(30)");
    EXPECT_EQ(Eval("MovieMgr:GetEndFrame()"), "29");

    // relative position -> IsRelativePlaying
    const std::vector<std::pair<SLogicVectorBase, std::string>> places{{{0, 0, 0}, "1"},
                                                                       {{5, 6, 7}, "1"},
                                                                       {{-1, 0, 0}, "0"},
                                                                       {{0, -1, 0}, "0"},
                                                                       {{0, 0, -1}, "0"}};
    // A position counts as relative when none of its parts is negative. The origin passes, and a
    // single -1 on one axis is enough to refuse.
    for (const auto& [place, expected] : places)
    {
        // The table holds values of the base vector type, so the assignment goes through the base
        // part of the record's vector.
        static_cast<SLogicVectorBase&>(ctrl.RelativePos) = place;
        EXPECT_EQ(Eval("MovieMgr:IsRelativePlaying()"), expected);
    }

    // A movie id with Loaded at 0 means the movie is still loading: it shows as the loading id 9,
    // and the processed id stays 0.
    ctrl.CurMovieId = 9;
    ctrl.Loaded = 0;
    EXPECT_EQ(Eval("MovieMgr:GetCurProcessMovieId() .. ' ' .. MovieMgr:GetLoadingMovieId()"),
              "0 9");
    EXPECT_EQ(Eval("MovieMgr:NeedHideLocalNpc() .. MovieMgr:NeedHideLocalSound() .."
                   " MovieMgr:NeedHideLocalEf()"),
              "000");
    // Once loaded, the same id is the processed one. Local NPCs, sounds and effects are to be
    // hidden because the movie isn't local.
    ctrl.Loaded = 1;
    ctrl.Local = 0;
    EXPECT_EQ(Eval("MovieMgr:GetCurProcessMovieId()"), "9");
    EXPECT_EQ(Eval("MovieMgr:NeedHideLocalNpc() .. MovieMgr:NeedHideLocalSound() .."
                   " MovieMgr:NeedHideLocalEf()"),
              "111");
    // A local movie needs its local effects, so hiding them is off again.
    ctrl.Local = 1;
    EXPECT_EQ(Eval("MovieMgr:NeedHideLocalEf()"), "0");
    // No movie was really loaded; the fields were set by hand and are cleared before the remaining
    // steps.
    ctrl.Loaded = 0;
    ctrl.CurMovieId = 0;

    Run("MovieMgr:SetWaitInput(3)");
    EXPECT_EQ(Eval("MovieMgr:IsInputWaiting()"), "3");
    // One input ends the wait outright: the value goes from 3 to 0 and isn't counted down.
    Run("MovieMgr:OnUserInput()");
    EXPECT_EQ(Eval("MovieMgr:IsInputWaiting()"), "0");

    // Three different numbers for the rotation and three for the position, so that swapped parts
    // would show in the texts below.
    Run("local c = MovieMgr:GetCtrlData() c.RelativeRol = 1 c.RelativePitch = 2 c.RelativeYaw = 3"
        " MovieMgr:SetCombatEnvID(4) MovieMgr:SetCombatEnvIndex(-2) MovieMgr:SetRelativePos(7, 8, "
        "9)");
    // Two calls give two separate objects with equal contents. X, Y and Z are the record's
    // RelativeRol, RelativePitch and RelativeYaw.
    Run("rawset(_G, 'A', MovieMgr:GetRelativeDRot()) rawset(_G, 'B', MovieMgr:GetRelativeDRot())");
    EXPECT_EQ(Eval("rawequal(A, B)"), "false");
    EXPECT_EQ(Eval("A.X .. A.Y .. A.Z .. ' ' .. B.X .. B.Y .. B.Z"), "123 123");
    // The text is 4 followed by -2, not a subtraction.
    EXPECT_EQ(Eval("MovieMgr:GetCombatEnvID() .. MovieMgr:GetCombatEnvIndex()"), "4-2");
    // This vector is a copy, unlike the one from GetRelativeDPos. Setting O.X to 0 leaves the
    // record alone, so a fresh call still gives 7 for X beside the 8 and 9 read from O.
    Run("rawset(_G, 'O', MovieMgr:GetOriginalDPos()) O.X = 0");
    EXPECT_EQ(Eval("O.Y .. O.Z .. ' ' .. MovieMgr:GetOriginalDPos().X"), "89 7");
    // Without a scene the map id is 0 and the resource name is empty, made visible by the
    // brackets.
    EXPECT_EQ(Eval("MovieMgr:GetCurSceneMapId() .. '[' .. MovieMgr:GetCurSceneMapRes() .. ']'"),
              "0[]");
}

// The number given to CreateNpcRole is a runtime kind, and the template id stays 0.
// CreateNormalNpcRole takes a template id instead and sets the kind itself, which is why both
// values are checked on each role.
TEST_F(MovieBindingTest, CreateNpcRoleReachesTheRuntimeKindForm)
{
    Run("MovieMgr:CreateScene(2)");
    EXPECT_EQ(Eval("MovieMgr:CreateNpcRole('a', 5)"), "1");
    // The cast relies on the role having just been created as an entity role under this name.
    const auto* a = static_cast<const SMovieEntityRole*>(Movies().FindRole("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetRtType(), 5);
    EXPECT_EQ(a->GetTemplateId(), 0);
    // The name is taken, so the second attempt answers 0.
    EXPECT_EQ(Eval("MovieMgr:CreateNpcRole('a', 5)"), "0");
    EXPECT_EQ(Eval("MovieMgr:CreateNormalNpcRole('b', 2)"), "1");
    const auto* b = static_cast<const SMovieEntityRole*>(Movies().FindRole("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetRtType(), SMovieEntityRole::RUNTIME_NORMAL);
    EXPECT_EQ(b->GetTemplateId(), 2);

    // The object itself counts as the first argument, which makes the missing number the third one
    // in the message.
    const std::string missing = ErrorOf("MovieMgr:CreateNpcRole('c')");
    EXPECT_TRUE(Has(missing, "error in function 'CreateNpcRole'.")) << missing;
    EXPECT_TRUE(Has(missing, "argument #3")) << missing;
    EXPECT_TRUE(Has(missing, "number")) << missing;
    // A surplus argument is refused as well, even though the method takes none.
    const std::string stop = ErrorOf("MovieMgr:StopAllAudioRole(1)");
    EXPECT_TRUE(Has(stop, "error in function 'StopAllAudioRole'.")) << stop;
    EXPECT_TRUE(Has(ErrorOf("SMovieSceneMgr.Stop(nil)"), "invalid 'self' in function 'Stop'"));
}

TEST_F(MovieBindingTest, RoleObjectsRunTheirOperationsAndCheckTheirArguments)
{
    // Four kinds of role share one scene, so that the type checks and the iteration further down
    // have others to tell apart.
    Run("MovieMgr:CreateScene(2) MovieMgr:CreateScriptRole('s') MovieMgr:CreateAudioRole('m', 'x')"
        " MovieMgr:CreateImageRole('i', 'img') MovieMgr:CreateNpcRole('n', 0)");
    // The lookup returns the common role type whatever the kind; an unknown name gives nil.
    EXPECT_EQ(Eval("tolua.type(MovieMgr:FindRole('s'))"), "SMovieRole");
    EXPECT_EQ(Eval("MovieMgr:FindRole('none')"), "nil");
    RoleGlobal("S", "s", "SMovieScriptRole");
    RoleGlobal("M", "m", "SMovieAudioRole");
    RoleGlobal("I", "i", "SImageRole");
    RoleGlobal("N", "n", "SMovieEntityRole");

    // ShakeScreen's defaults are the full form's.
    Run("S:ShakeScreen()");
    // The calls of the short form are kept, and the record is emptied before the long form runs,
    // so the two lists can be compared.
    const Calls defaults = CallsOf("ShakeCamera");
    TakeCalls();
    Run("S:ShakeScreen(600, 1000, 100, 100)");
    // Two empty lists would be equal as well, so this makes sure that the shake reached the
    // facade.
    ASSERT_FALSE(defaults.empty());
    EXPECT_EQ(defaults, CallsOf("ShakeCamera"));

    // Stop takes no argument, and the message describes what was expected in that place as no
    // object.
    const std::string extra = ErrorOf("M:Stop(1)");
    EXPECT_TRUE(Has(extra, "error in function 'Stop'.")) << extra;
    EXPECT_TRUE(Has(extra, "[no object]")) << extra;
    // A nil written out still counts as an argument, so it is refused here rather than ignored.
    EXPECT_TRUE(Has(ErrorOf("I:ForceVisible(1, nil)"), "error in function 'ForceVisible'."));
    EXPECT_TRUE(Has(ErrorOf("N:ForceVisible(1, nil)"), "error in function 'ForceVisible'."));
    // The entity's visibility runs its own override through the role.
    Run("N:ForceVisible(0)");
    // Read from the C++ role, not through Lua, to show that the call changed the object itself.
    EXPECT_EQ(Movies().FindRole("n")->GetForceVisible(), 0);
    Run("I:ForceVisible(0)");
    EXPECT_EQ(Movies().FindRole("i")->GetForceVisible(), 0);
    Run("N:Select(1)");
    EXPECT_EQ(Movies().FindRole("n")->GetSelect(), 1);

    // A null text reaches the subtitle as an empty one.
    Run("rawset(_G, 'Seen', '') tolua.cast(MovieMgr:FindRole('Subtitle'), 'SMovieSubtitileRole')"
        ":ResetContent(nil)");
    // The global Seen is cleared first, so the text found in it comes from this ResetContent. The
    // Subtitle role is there without the test having created it.
    EXPECT_TRUE(Has(Script().Text("Seen"), "SceneSetText()")) << Script().Text("Seen");

    // The effect role's own one-argument visibility, and the unit it holds.
    Run("MovieMgr:CreateEffectRole('e', 'fx')");
    RoleGlobal("E", "e", "SMovieEffectRole");
    EXPECT_TRUE(Has(ErrorOf("E:ForceVisible(1, 1)"), "error in function 'ForceVisible'."));
    Run("E:ForceVisible(0)");
    // The role was made as an effect role just above, which the cast depends on.
    auto* effect = static_cast<SMovieEffectRole*>(Movies().FindRole("e"));
    EXPECT_EQ(effect->GetForceVisible(), 0);
    Run("rawset(_G, 'U', E:GetRepresent())");
    // Compares addresses: the script receives the very unit the role holds, not a copy.
    EXPECT_EQ(TGlobalObject(L, "U"), effect->GetRepresent());
    // The iteration hands out the NPC roles as such.
    Run("MovieMgr:RestartIterEntityRole() rawset(_G, 'R', MovieMgr:NextIterEntityRole())");
    EXPECT_EQ(Eval("tolua.type(R)"), "SMovieEntityRole");
    EXPECT_EQ(TGlobalObject(L, "R"), Movies().FindRole("n"));
    // Among the roles of this scene n is the one NPC role, so the iteration ends after it and
    // answers nil.
    EXPECT_EQ(Eval("MovieMgr:NextIterEntityRole()"), "nil");

    // Each GetPos is a new vector of the role's place.
    Run("rawset(_G, 'P', N:GetPos()) rawset(_G, 'Q', N:GetPos()) P.X = P.X + 100");
    // Moving P by 100 leaves Q where it was, so writing to the returned vector can't shift the
    // other one.
    EXPECT_EQ(Eval("rawequal(P, Q)"), "false");
    EXPECT_EQ(Eval("P.X - Q.X"), "100");
}

// A script may keep a handle longer than its role exists. Using it then has to raise an error that
// names the role, instead of reaching the destroyed object.
TEST_F(MovieBindingTest, RoleHandlesKeptPastTheirRoleDieWithIt)
{
    // R and A hold the common role type, while S and M below hold the particular kinds, so that
    // both sorts of handle are tested on both ways a role can end.
    Run("MovieMgr:CreateScene(2) MovieMgr:CreateScriptRole('s') MovieMgr:CreateAudioRole('m', 'x')"
        " rawset(_G, 'R', MovieMgr:FindRole('s')) rawset(_G, 'A', MovieMgr:FindRole('m'))");
    RoleGlobal("S", "s", "SMovieScriptRole");
    RoleGlobal("M", "m", "SMovieAudioRole");
    ASSERT_EQ(Eval("tolua.type(R) .. ' ' .. tolua.type(S) .. ' ' .. tolua.type(M)"),
              "SMovieRole SMovieScriptRole SMovieAudioRole");
    // DestroyRole ends one role; the scene's end ends the others. The role and its kind's
    // handle both die, naming the role.
    Run("MovieMgr:DestroyRole('s')");
    ASSERT_EQ(Movies().FindRole("s"), nullptr);
    // The message gives the handle's type, the role's name and the field that was asked for.
    EXPECT_TRUE(Has(ErrorOf("S:ShakeScreen()"),
                    "attempt to use the destroyed SMovieScriptRole 's' (field 'ShakeScreen')"))
        << ErrorOf("S:ShakeScreen()");
    // Reading a field is enough to raise the error; the method need not be called.
    EXPECT_TRUE(Has(ErrorOf("return R.Stop"), "attempt to use the destroyed SMovieRole 's'"))
        << ErrorOf("return R.Stop");
    // Casting a dead handle gives nil, so it can't be turned into a usable one.
    EXPECT_EQ(Eval("tolua.cast(R, 'SMovieScriptRole')"), "nil");
    // Ending s must not touch the handles of m, which lasts until the scene is destroyed.
    EXPECT_EQ(Eval("tolua.type(M)"), "SMovieAudioRole") << "the other role lives";
    Run("MovieMgr:DestroyScene()");
    ASSERT_EQ(Movies().FindRole("m"), nullptr);
    EXPECT_TRUE(Has(ErrorOf("M:Stop()"), "attempt to use the destroyed SMovieAudioRole 'm'"))
        << ErrorOf("M:Stop()");
    EXPECT_TRUE(Has(ErrorOf("return A.Stop"), "attempt to use the destroyed SMovieRole 'm'"));
    // A role made again under the name has handles of its own.
    Run("MovieMgr:CreateScene(2) MovieMgr:CreateScriptRole('s')");
    RoleGlobal("T", "s", "SMovieScriptRole");
    // The name alone doesn't link a handle to a role: the new role gets a new object.
    EXPECT_EQ(Eval("rawequal(S, T)"), "false");
    Run("T:ShakeScreen()");
    // The old handle stays dead although a living role has its name again.
    EXPECT_TRUE(Has(ErrorOf("S:ShakeScreen()"), "attempt to use the destroyed SMovieScriptRole"));
}

TEST_F(MovieBindingTest, OnlyDynamicObjectsRenderOverTheDefaultColour)
{
    TDynamicRenderRecorder recorder;
    // The facade is swapped for a recorder that also notes this call, just while the script runs.
    SLogicEnv::Get().logicGraphic = &recorder;
    Run("MovieMgr:SetOnlyDynamicObjRender(1) MovieMgr:SetOnlyDynamicObjRender(1, 255)");
    // Put back before the recorder goes out of scope, as the environment would otherwise point at
    // a destroyed object.
    SLogicEnv::Get().logicGraphic = &m_graphic;
    // The left-out colour arrives as 4278190080, which is 0xFF000000; a given one is passed on
    // unchanged.
    EXPECT_EQ(recorder.Calls,
              (Calls{"SetOnlyDynamicObjRender(1, 4278190080)", "SetOnlyDynamicObjRender(1, 255)"}));
}

// Loads the same movie twice, once from Lua with the id alone and once from C++ with the options
// written out, and compares what the two loads leave in the control record.
TEST_F(MovieBindingTest, LoadExtTakesTheDefaultOptions)
{
    // Provides movie 7 as a small script of its own, so the load doesn't depend on existing data.
    WriteMovie(7, "TScene(2) TTotal(50)");
    Run("MovieMgr:LoadExt(7)");
    // A copy, not a reference, because the unload and the second load below change the module's
    // record.
    const SSceneCtrlData byScript = Movies().GetCtrl();
    // If the movie weren't loaded, equal records would prove nothing about the options.
    ASSERT_EQ(byScript.Loaded, 1u);
    EXPECT_EQ(byScript.CurMovieId, 7u);
    // The second load has to start without the first movie in place.
    Movies().Unload();
    TakeCalls();
    // These are the values the binding is expected to fill in after the id: 1 in the tenth,
    // sixteenth, eighteenth and nineteenth places, 0 in the rest. A changed default has to be
    // changed here too.
    Movies().LoadExt(7, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0);
    const SSceneCtrlData direct = Movies().GetCtrl();
    EXPECT_EQ(byScript.Local, direct.Local);
    EXPECT_EQ(byScript.CurPlayerChoice, direct.CurPlayerChoice);
    EXPECT_EQ(byScript.BeginEndFix, direct.BeginEndFix);
    EXPECT_EQ(byScript.PreloadKeeping, direct.PreloadKeeping);
    EXPECT_EQ(byScript.RelativeRol + byScript.RelativePitch + byScript.RelativeYaw, 0);
    EXPECT_EQ(byScript.RelativePos.x + byScript.RelativePos.y + byScript.RelativePos.z, 0);
    Movies().Unload();
}
} // namespace
