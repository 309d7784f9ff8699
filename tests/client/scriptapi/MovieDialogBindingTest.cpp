/*
 * Runs short Lua snippets through the client bindings and compares their answers with what the C++
 * dialogue, movie and player objects hold. SetUp opens the bindings in the bench's Lua state,
 * initialises the dialogue module and creates the text global Seen; the tests then play dialogues
 * or movies from script. Results come back by two globals: TResult carries the text of one
 * expression or error, and Seen gathers the notices and end scripts that ran. Both outlive a
 * single snippet, as does the dialogue's stage counter, so the order of the steps inside a test
 * matters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/movie/SMovieCfg.h"
#include "client/logic/movie/SMovieDialogMgr.h"
#include "client/logic/player/SPlayer.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "tests/client/logic/movie/TMovieSceneFixture.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/client/scriptapi/TActorBindingTest.h"

// The movie dialogues (the global MovieDialogMgr its Init publishes), the own player's
// dialogue starter and movie rows, and the movie table through their bindings, on the
// cut-scene bench: the real modules over the bench's movie and dialogue tables.
namespace
{
class MovieDialogBindingTest : public TMovieSceneFixture
{
protected:
    void SetUp() override
    {
        TMovieSceneFixture::SetUp();
        L = Script().Env()->GetLuaState();
        ASSERT_EQ(tolua_client_all_open(L), 1);
        Begin();
        // The global is set to false before Init, so an SMovieDialogMgr found there afterwards is
        // one that Init put in place.
        Script().Run("rawset(_G, 'MovieDialogMgr', false)");
        ASSERT_EQ(Dialogues().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Dialogues());
        // Seen has to start as a text, because the scripts append to it with `..`, which raises an
        // error on nil.
        Run("rawset(_G, 'Seen', '')");
        TakeCalls();
    }

    void TearDown() override
    {
        // The dialogue module is shut down while the bench it was initialised on still stands, the
        // reverse of the order in SetUp.
        Dialogues().UnInit();
        TMovieSceneFixture::TearDown();
    }

    void Run(const std::string& code)
    {
        // A failing snippet is recorded but does not stop the test; the message shows the code and
        // what the script side printed.
        EXPECT_EQ(Script().Env()->DoString(code.c_str()), 1) << code << "\n" << Script().Printed();
    }
    // The Lua expression as text ("nil" for nil).
    std::string Eval(const std::string& expression)
    {
        // tostring turns numbers and booleans into text, so expected values are written as "0" or
        // "true". If the expression raises, Run reports it and TResult keeps the text of the
        // previous call.
        Run("rawset(_G, 'TResult', tostring(" + expression + "))");
        return Script().Text("TResult");
    }
    // The error text of running `code` protected ("" when it ran).
    std::string ErrorOf(const std::string& code)
    {
        // The code is pasted into a function body, so a syntax error in it fails the whole snippet
        // in Run instead of being returned here. `ok and '' or ...` works because the empty text
        // counts as true in Lua.
        Run("local ok, message = pcall(function() " + code +
            " end) rawset(_G, 'TResult', ok and '' or tostring(message))");
        return Script().Text("TResult");
    }
    // The own player as the Lua global Me.
    SPlayer* MakeMe()
    {
        // A missing player is only recorded as a failure and null is still returned, so a caller
        // that uses the pointer has to assert it first.
        SPlayer* me = SGetClientPlayer();
        EXPECT_NE(me, nullptr);
        Run("rawset(_G, 'Me', SGetPlayerSet():FindPlayer(" + std::to_string(ROLE_ID) + "))");
        EXPECT_EQ(Eval("tolua.type(Me)"), "SPlayer");
        return me;
    }
    // The dialogue readers' answers, one per line.
    std::string Readers()
    {
        // The order is dialogue id, subtitle, movie id, NPC template, action, other NPC template,
        // dialogue type and function. In "3 [s2] 0 0 0 25 26 28" the last three are therefore 25
        // for the other NPC, 26 for the type and 28 for the function. The brackets keep an empty
        // subtitle visible.
        return Eval("table.concat({MovieDialogMgr:GetMovieDialogId(),"
                    " '[' .. MovieDialogMgr:GetCurMovieDialogSubTitle() .. ']',"
                    " MovieDialogMgr:GetCurMovieDialogMovieId(),"
                    " MovieDialogMgr:GetCurDialogNpcTmpId(),"
                    " MovieDialogMgr:GetCurDialogNpcActionId(),"
                    " MovieDialogMgr:GetCurDialogOtherNpcTmpId(),"
                    " MovieDialogMgr:GetCurDialogNpcDialogType(),"
                    " MovieDialogMgr:GetCurDialogNpcDialogFuncID()}, ' ')");
    }

    lua_State* L = nullptr;
};

bool Mentions(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(MovieDialogBindingTest, ClassesHoldEveryRowAndTheModuleIsPublished)
{
    TExpectClassSurface(L, "SMovieDialogMgr",
                        {"PlayNextMovieDialog", "StopMovieDialog", "GetClientDlgModelID",
                         "GetPreMovieDialogMovieId", "GotoNextMovieDialog", "NtyStopNpcDialog",
                         "AddAppendEndScript", "GetMovieDialogId", "GetCurMovieDialogSubTitle",
                         "GetCurMovieDialogMovieId", "GetCurDialogNpcTmpId",
                         "GetCurDialogNpcActionId", "GetCurDialogOtherNpcTmpId",
                         "GetCurDialogNpcDialogType", "ChkCurDialogNpcDialogFlag",
                         "GetCurDialogNpcDialogFuncID", "PlayMovieDialog"});
    TExpectClassSurface(L, "SPlayerMovieDialog", {"PlayMovieDialog"});
    TExpectClassSurface(L, "SMovieCfg",
                        {"GetFlag", "GetShowSpecailUI", "GetShowSpecaiRoleName", "GetName",
                         "GetMovieNum", "GetMovieChgByProf", "GetFadeType", "GetEndMovieId",
                         "GetIntAttr"});
    EXPECT_EQ(Eval("type(SGetMovieCfg)"), "function");
    EXPECT_EQ(Eval("tolua.type(MovieDialogMgr)"), "SMovieDialogMgr");
    // The type name alone would also fit another object of the class; comparing addresses proves
    // that scripts reach this bench's module.
    EXPECT_EQ(TGlobalObject(L, "MovieDialogMgr"), &Dialogues());
}

TEST_F(MovieDialogBindingTest, ReadersAnswerNothingWithoutADialogue)
{
    // Without a dialogue the id is 0 and the subtitle empty, while the other readers answer -1.
    EXPECT_EQ(Readers(), "0 [] -1 -1 -1 -1 -1 -1");
    EXPECT_EQ(Eval("MovieDialogMgr:ChkCurDialogNpcDialogFlag(-1)"), "0");
}

TEST_F(MovieDialogBindingTest, ReadersReadTheCurrentStepOfTheCurrentDialogue)
{
    // Dialogue 1 showed stage 0; its counter names stage 1 (movie 1, template 9, function 3).
    Run("MovieDialogMgr:PlayMovieDialog(1)");
    EXPECT_EQ(Readers(), "1 [] 1 9 0 0 0 3");

    // Dialogue 3 at stage 2.
    Run("MovieDialogMgr:PlayMovieDialog(3) MovieDialogMgr:PlayNextMovieDialog()");
    // Starting shows stage 0 and leaves the counter at 1; one more step moves it to 2. The readers
    // follow the counter, so they describe the stage that is due next.
    ASSERT_EQ(Dialogues().GetStageCounter(), 2);
    EXPECT_EQ(Readers(), "3 [s2] 0 0 0 25 26 28");

    // The flag cells of stages 2, 3 and 4 hold 6, 3 and -1.
    const std::vector<std::string> flags{"1", "0", "0"};
    for (const std::string& expected : flags)
    {
        // The mask 4 is in 6 (4 + 2) but not in 3 (2 + 1). A cell of -1 would match every mask as
        // plain bits, yet it answers 0, so it counts as having no flags.
        EXPECT_EQ(Eval("MovieDialogMgr:ChkCurDialogNpcDialogFlag(4)"), expected)
            << Dialogues().GetStageCounter();
        Run("MovieDialogMgr:PlayNextMovieDialog()");
    }
    EXPECT_TRUE(Mentions(ErrorOf("MovieDialogMgr:ChkCurDialogNpcDialogFlag()"),
                         "error in function 'ChkCurDialogNpcDialogFlag'."));
}

TEST_F(MovieDialogBindingTest, OperationsReachTheModule)
{
    Run("MovieDialogMgr:PlayMovieDialog(1) MovieDialogMgr:AddAppendEndScript('Seen = Seen .. \"T "
        "\"')");
    // Dialogue 1 brings an end script of its own; the appended text is joined behind it with a
    // semicolon and so runs second.
    EXPECT_EQ(Dialogues().GetEndScript(), "Seen = Seen .. 'E ';Seen = Seen .. \"T \"");
    // The notice alone does not run the end script, which is still there for the real stop below.
    Run("Seen = '' MovieDialogMgr:NtyStopNpcDialog()");
    EXPECT_EQ(Script().Text("Seen"), "OnNpcDlgStop() ");
    Run("Seen = '' MovieDialogMgr:StopMovieDialog()");
    // Stopping sends the notice first, then runs the end script in order: the dialogue's own E,
    // then the appended T.
    EXPECT_EQ(Script().Text("Seen"), "OnNpcDlgStop() E T ");
    EXPECT_EQ(Eval("MovieDialogMgr:GetMovieDialogId()"), "0");

    // Seen is emptied after the start, so only the step to stage 1 is recorded and not the showing
    // of stage 0.
    Run("MovieDialogMgr:PlayMovieDialog(3) Seen = '' MovieDialogMgr:GotoNextMovieDialog()");
    EXPECT_EQ(Script().Text("Seen"), "OnShowNpcDlg(0,s1,0) ");
    EXPECT_EQ(Dialogues().GetStageCounter(), 2);
    EXPECT_EQ(Eval("MovieDialogMgr:GetPreMovieDialogMovieId()"),
              std::to_string(Dialogues().GetPreMovieDialogMovieId()));
    EXPECT_EQ(Eval("MovieDialogMgr:GetClientDlgModelID()"),
              std::to_string(Dialogues().GetClientDlgModelID()));
    // Calling with a dot passes nil as self, which the binding refuses with an error naming the
    // method.
    EXPECT_TRUE(Mentions(ErrorOf("SMovieDialogMgr.StopMovieDialog(nil)"),
                         "invalid 'self' in function 'StopMovieDialog'"));
}

TEST_F(MovieDialogBindingTest, ThePlayersStarterPlaysItsProfessionsVariant)
{
    MakeMe();
    // Dialogue 2 names dialogue 3 for the first profession, the own player's.
    Run("Me:GetPlayerDlgMovie():PlayMovieDialog(2)");
    EXPECT_EQ(Dialogues().GetMovieDialogId(), 3u);
    // Dialogue 1 plays as itself through the same starter, so the profession does not always
    // change the id.
    Run("MovieDialogMgr:StopMovieDialog() Me:GetPlayerDlgMovie():PlayMovieDialog(1)");
    EXPECT_EQ(Dialogues().GetMovieDialogId(), 1u);
    // The module's own row plays dialogue 2 itself, which stops at its empty first stage.
    Run("MovieDialogMgr:StopMovieDialog() Seen = '' MovieDialogMgr:PlayMovieDialog(2)");
    EXPECT_EQ(Script().Text("Seen"), "OnNpcDlgStop() ");
    EXPECT_EQ(Dialogues().GetMovieDialogId(), 0u);
    EXPECT_TRUE(Mentions(ErrorOf("Me:GetPlayerDlgMovie():PlayMovieDialog('x')"),
                         "error in function 'PlayMovieDialog'."));
}

TEST_F(MovieDialogBindingTest, TheMovieTableIsTheRegistrysOwn)
{
    EXPECT_EQ(TGlobalObject(L, "MovieDialogMgr"), &Dialogues());
    Run("rawset(_G, 'A', SGetMovieCfg()) rawset(_G, 'B', SGetMovieCfg())");
    // rawequal bypasses any __eq metamethod, so both calls must have given the very same Lua
    // object.
    EXPECT_EQ(Eval("rawequal(A, B)"), "true");
    EXPECT_EQ(TGlobalObject(L, "A"), SGetMovieCfg());
    const std::string error = ErrorOf("SGetMovieCfg(1)");
    EXPECT_TRUE(Mentions(error, "error in function 'SGetMovieCfg'.")) << error;

    EXPECT_EQ(Eval("A:GetMovieNum()"), "4");
    // Numbers 0 and 5 give the empty text and not nil, on which the concatenation would raise an
    // error.
    EXPECT_EQ(Eval("'[' .. A:GetName(0) .. '][' .. A:GetName(2) .. '][' .. A:GetName(5) .. ']'"),
              "[][m2][]");
    EXPECT_EQ(Eval("A:GetFlag(2) .. ' ' .. A:GetFlag(9)"),
              std::to_string(SMovieCfg::FLAG_LOCAL_AUDIO) + " 0");
    EXPECT_EQ(Eval("A:GetShowSpecaiRoleName(3) .. '|' .. A:GetShowSpecaiRoleName(4)"), "Hero|");
    const SMovieCfg& table = *SGetMovieCfg();
    EXPECT_EQ(Eval("A:GetShowSpecailUI(3)"), table.GetShowSpecailUI(3));
    EXPECT_EQ(
        Eval("A:GetFadeType(1) .. ' ' .. A:GetEndMovieId(1) .. ' ' .. A:GetMovieChgByProf(1, 0)"),
        std::to_string(table.GetFadeType(1)) + " " + std::to_string(table.GetEndMovieId(1)) + " " +
            std::to_string(table.GetMovieChgByProf(1, 0)));
    EXPECT_EQ(Eval("A:GetIntAttr(1, 0)"), "1");
    EXPECT_TRUE(
        Mentions(ErrorOf("SMovieCfg.GetFlag(nil, 1)"), "invalid 'self' in function 'GetFlag'"));
}

TEST_F(MovieDialogBindingTest, ThePlayersMovieRowsReachItsMoviePart)
{
    WriteMovie(1, "TScene(2) TTotal(95)");
    SPlayer* me = MakeMe();
    // The pointer is dereferenced below, so a missing player has to end the test here.
    ASSERT_NE(me, nullptr);
    StopRequests();
    // Nothing watched: neither row changes anything.
    Run("Me:StopMovie() Me:ReqStopMovie()");
    EXPECT_EQ(me->GetMovieState().IsActive(), 0);
    EXPECT_EQ(StopRequests(), 0);

    EXPECT_EQ(Eval("Me:PlayMovie(1)"), "1");
    EXPECT_EQ(me->GetMovieState().IsActive(), 1);
    EXPECT_EQ(Movies().GetCtrl().CurMovieId, 1u);
    // The second request is swallowed while the first is pending: two calls, one request counted.
    Run("Me:ReqStopMovie() Me:ReqStopMovie()");
    EXPECT_EQ(StopRequests(), 1);
    EXPECT_EQ(me->GetMovieState().IsStopRequested(), 1);
    // Unlike the request, this row ends the movie at once: the player's state goes inactive and
    // the movie is unloaded.
    Run("Me:StopMovie()");
    EXPECT_EQ(me->GetMovieState().IsActive(), 0);
    EXPECT_EQ(Movies().IsLoaded(), 0);
    EXPECT_TRUE(Mentions(ErrorOf("Me:PlayMovie()"), "error in function 'PlayMovie'."));
}
} // namespace
