/*
 * Exercises the login module and the login scene from Lua and checks the results on the C++ side,
 * in the event journal and in the requests sent. The fixture publishes the bench's login module as
 * LoginMgr, resets the scene that outlives each test, and can feed in a role list as a server
 * message. The tests then cover the bound names, value conversions, records that point into C++
 * lists, requests and the password digest. Records must fail cleanly once their list is replaced,
 * and a figure assigned to a slot must get a model of its own. Journal and sent requests are
 * emptied between steps so that each check sees only its own effects.
 */
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/control/SClientLoginScreens.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "engine/base/codec/SMD5.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/login/TLoginMessages.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/client/scriptapi/TActorBindingTest.h"

// The login module (the bench container's, as the global LoginMgr) and the
// login scene through their bindings, on the actor bench: the role list
// arrives as the server's message, role operations go out on the bench
// connection, and the slots' figures run on recording units.
namespace
{
// Units that count how often each one's scene node is released.
class TReleaseCountingUnits : public TNpcRepresentUnits
{
public:
    explicit TReleaseCountingUnits(TBenchJournal* journal) : TNpcRepresentUnits(journal) {}

    // The call is only counted and not passed on to the base class. The unit number is the key,
    // and a number not seen before starts at 0.
    void Destory(int32_t unit) override { ++released[unit]; }

    // A count of 2 for one unit would mean that two figures had shared it.
    std::map<int32_t, int32_t> released;
};

const std::vector<std::string>& LoginMgrNames()
{
    // The names are kept letter for letter as scripts call them, since a corrected spelling would
    // no longer match the bound row. ShowLoginAccount stands here twice because it is registered
    // twice.
    static const std::vector<std::string> names{"StartLogin",
                                                "StartAuth",
                                                "CancelLogin",
                                                "IsPlaying",
                                                "PrepareSelRole",
                                                "FadeOutSelRole",
                                                "PreCreateRole",
                                                "PrepareCreateRole",
                                                "ForceLogout",
                                                "OnPrepareSelRole",
                                                "SelectRole",
                                                "CreateRole",
                                                "DelRole",
                                                "ShowRole",
                                                "ShowNewRole",
                                                "HideRole",
                                                "RoltateRole",
                                                "ReqCreatePwd",
                                                "ReplyCreatePwd",
                                                "ReturnNewRole",
                                                "GetCurSelIdx",
                                                "IsShowDelInfo",
                                                "SwitchRoleList",
                                                "GetTotalRoleCnt",
                                                "Rename",
                                                "GetSvrId",
                                                "GetSvrName",
                                                "GetAccount",
                                                "GetSvrCnt",
                                                "SetSvrId",
                                                "GetSvrInfo",
                                                "GetProfGameTrick",
                                                "GetProfHistroy",
                                                "GetProfNickName",
                                                "IsFirstSelNewRole",
                                                "ClearConnections",
                                                "SetFirstSelNewRole",
                                                "OrderLogoutRoleLs",
                                                "OrderExchgeSvr",
                                                "OrderReconnect",
                                                "GetProfIntro",
                                                "GetProfSkillDesc",
                                                "GetProfDiff",
                                                "GetProfDef",
                                                "ShowLoginAccount",
                                                "ShowStartBackScence",
                                                "ReqDownloadSvrList",
                                                "GetOnlineTime",
                                                "ShowLoginAccount",
                                                "GetNewroleName",
                                                "GetNewroleTbWordCnt",
                                                "GainAllNewroleWord",
                                                "ReqRolelist",
                                                "CreateNewRole",
                                                "TouchClick",
                                                "TouchMove",
                                                "ChangeRoleList",
                                                "GetTotalPage",
                                                "GetCurPage",
                                                "ResetAccount",
                                                "CreateRoleShow",
                                                "GetRoleListSize",
                                                "GetRoleListById",
                                                "OnExit",
                                                "ReqAccount",
                                                "ReqRegister",
                                                "TransPwd",
                                                "GenKey",
                                                "ExchgLogin",
                                                "FixSeledRole",
                                                "ConnectedToSvr",
                                                "ContiConnecting",
                                                "IsExchgingConnecting",
                                                "OnSvrWannaKick",
                                                "IsNoOping",
                                                "IsGameReconnecting",
                                                "SetGameReconnecting",
                                                "SetLoginState",
                                                "GetCurState",
                                                "IsActProcessing",
                                                "GetCuLogoutChoice",
                                                "SetCurLogoutChoice",
                                                "SetCurOption",
                                                "GetCurOption"};
    return names;
}

const std::vector<std::string>& SceneNames()
{
    // The names belong to the scene class. Some, such as GetCurPage and ChangeRoleList, also exist
    // in the login module and are bound there separately.
    static const std::vector<std::string> names{
        "GetCurSelType",  "SetCurSelType", "IsLogining",        "SetLogining",
        "GetCurSelRole",  "SetCurSelRole", "GetCurRole",        "SetCurRole",
        "GetCurPage",     "SetCurPage",    "IsFirstSelNewRole", "SetFirstSelNewRole",
        "SelRole",        "SelNewRole",    "ResetRoleFigure",   "CleanCreateModel",
        "ChangeRoleList", "ClearRoles",    "RefreshSelRoles",   "GetRoleTWayDsply"};
    return names;
}

// The 32 lower-case hex digits of the MD5 of `text`.
std::string Md5Hex(const std::string& text)
{
    // 32 digits and the closing zero need 33 bytes.
    char digest[33];
    SMD5String(text.data(), static_cast<uint32_t>(text.size()), digest, sizeof(digest));
    std::string hex(digest);
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF. Lower case is needed because the script's digest is compared as text.
    for (char& c : hex)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

class LoginBindingTest : public TActorBindingTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the Lua state and the bench used below come from it.
        TActorBindingTest::SetUp();
        ResetScene();
        // The screens the login module drives, as the core installs them.
        SLogicEnv::Get().loginScreens = &SClientLoginScreens::Get();
        // The module publishes itself in Init, which also starts its routine; these tests
        // only need the global.
        lua_pushstring(L, "LoginMgr");                      // name
        // The name and then the object are pushed, and lua_rawset takes both off again, so the Lua
        // stack ends as it began. The raw form stores the global without running any metamethod of
        // the globals table.
        SToluaPushUserType(L, &Login(), "SClientLoginMgr"); // name mgr
        lua_rawset(L, LUA_GLOBALSINDEX);                    //
        // Whatever the set-up caused is dropped, so tests can compare the whole journal with what
        // they expect.
        Journal().Clear();
    }

    void TearDown() override
    {
        // The environment outlives the test, so the pointer set in SetUp is taken out again before
        // the bench goes down.
        SLogicEnv::Get().loginScreens = nullptr;
        ResetScene();
        // The test's units go with it: the scene, which outlives it, gives them back first.
        SGetLoginScence()->ReleaseUnits();
        // The base goes last, because the steps above still use the scene's figures and the units
        // they run on.
        TActorBindingTest::TearDown();
    }

    // The scene lives as long as the program: every test starts it over, its figures without
    // models.
    static void ResetScene()
    {
        // The scene is one shared object. Anything left in it by one test would be seen by the
        // next, which is why this runs both before and after each test.
        SClientLoginScence& scene = *SGetLoginScence();
        for (int32_t slot = 0; slot < SClientLoginScence::NODE_COUNT; ++slot)
        {
            SRoleTWayDsply& node = *scene.GetRoleTWayDsply(slot);
            // Only a figure that has a model is given back, so an empty slot causes no release.
            if (node.Rp.IsValid())
                node.Rp.Unit();
            node.RoleIdx = 0;
            node.bSel = 0;
            node.DoneAct = 0;
        }
        // The page and the two flags are set by hand after Init, so that every test starts with
        // them at 0.
        scene.Init();
        scene.SetCurPage(0);
        scene.SetFirstSelNewRole(0);
        scene.SetLogining(0);
    }

    // This is the same object that scripts reach as LoginMgr, so a change made on one side can be
    // checked on the other.
    SClientLoginMgr& Login() { return Net().Modules().GetLoginMgr(); }

    // The role list of `total` roles "r0", "r1", ... (the first page of six given), the module
    // then in state 5.
    void ListRoles(int32_t total)
    {
        // The message carries at most one page of records but still names the full total.
        // ListRoles(20) therefore sends six roles and announces twenty.
        std::vector<TRole> roles;
        for (int32_t i = 0; i < total && i < SClientLoginMgr::ROLES_PER_PAGE; ++i)
        {
            TRole role = TNamedRole("r" + std::to_string(i), static_cast<uint32_t>(1000 - i));
            // The levels start at 28, so the roles r0 and r1 stay at 28 and 29, just below the
            // level at which the deletion notice appears.
            role.Level = static_cast<uint8_t>(28 + i);
            roles.push_back(role);
        }
        // No role is remembered for selection after a reconnect: the list is shown.
        Login().FixSeledRole("");
        // The module is first put into the state that waits for a list. Handling the message then
        // has to move it on to the list state, which is checked below.
        Login().SetLoginState(SClientLoginMgr::STATE_WAIT_ROLE_LIST);
        const std::string text = TRoleList(1, static_cast<uint8_t>(total), 0, roles, 0, 0);
        std::vector<uint8_t> message(text.begin(), text.end());
        Login().OnMsg(message.data(), static_cast<uint32_t>(message.size()));
        // A failed assertion leaves only this helper and not the test that called it, though the
        // failure is still recorded.
        ASSERT_EQ(Login().GetCurState(), SClientLoginMgr::STATE_ROLE_LIST);
        // The events and requests caused by the list itself are thrown away, so the caller sees
        // only what its own calls produce.
        Journal().Clear();
        Net().TakeSent();
    }

    // The names of the fields bound for class `className`, in Lua's sorted order.
    std::string FieldsOf(const char* className)
    {
        // tolua keeps the getters of a class in its '.get' table, so the keys there are the
        // readable fields. The sort makes the order fixed, with capitals before small letters,
        // which puts bLoad and nIdx at the end.
        return Eval("(function() local t = {} for k in pairs(" + std::string(className) +
                    "['.get']) do t[#t + 1] = k end table.sort(t)"
                    " return table.concat(t, ' ') end)()");
    }

    // The units get the journal when the fixture is constructed, which is before SetUp runs.
    TReleaseCountingUnits m_units{&Journal()};
};

TEST_F(LoginBindingTest, ClassesHoldEveryRowAndTheRecordsTheirFields)
{
    // The two classes must offer the listed functions, and the three records below offer fields
    // only.
    TExpectClassSurface(L, "SClientLoginMgr", LoginMgrNames());
    TExpectClassSurface(L, "SClientLoginScence", SceneNames());
    for (const char* record : {"SClientRoleInfo", "SClientSvrInfo", "SRoleTWayDsply"})
        TExpectClassSurface(L, record, {});
    // This list is the contract with the scripts: a field renamed in the binding would break those
    // that read it.
    EXPECT_EQ(FieldsOf("SClientRoleInfo"),
              "CurActTitle DestroyTime Face FobidChat Freeze IPForbid LastMapTemplateId "
              "LastPlayingDate Level Prof Rename RoleName Sex StoneIdx SvrIdx TitleOvertime "
              "UserHairColor bLoad nIdx");
    EXPECT_EQ(FieldsOf("SClientSvrInfo"), "ServerFlag ServerIP ServerName ServerPort ServerState "
                                          "StopingTimeBegin StopingTimeEnd StopingTip");
    EXPECT_EQ(FieldsOf("SRoleTWayDsply"), "DoneAct RoleIdx Rp bSel");
    // Texts are read-only: no setter.
    EXPECT_EQ(Eval("SClientRoleInfo['.set'].RoleName"), "nil");
    EXPECT_EQ(Eval("SClientRoleInfo['.set'].DestroyTime"), "nil");
    EXPECT_EQ(Eval("SClientSvrInfo['.set'].StopingTip"), "nil");
    // Two calls give equal values, so scripts can compare the scene with ==.
    EXPECT_EQ(Eval("SGetLoginScence() ~= nil and SGetLoginScence() == SGetLoginScence()"), "true");
    EXPECT_EQ(Eval("type(SGetNpcTemplateSet)"), "function");
    // Scripts can neither create nor delete the login module. rawget keeps an inherited function
    // from hiding that.
    for (const char* name : {"new", "new_local", "delete"})
        EXPECT_EQ(Eval(std::string("rawget(SClientLoginMgr, '") + name + "')"), "nil") << name;
}

TEST_F(LoginBindingTest, StatesAnswerPlayingAndNoOperation)
{
    // state -> IsPlaying, IsNoOping
    const std::vector<std::pair<int32_t, std::string>> cases{
        {0, "0 1"}, {1, "0 0"}, {2, "0 1"}, {3, "0 0"}, {4, "0 0"}, {5, "1 0"},
        {6, "1 0"}, {7, "1 0"}, {8, "1 0"}, {9, "1 0"}, {10, "1 0"}};
    // The states fall into three groups. 0 and 2 count as no operation, 5 to 10 count as playing,
    // and 1, 3 and 4 are neither.
    for (const auto& [state, expected] : cases)
    {
        Run("LoginMgr:SetLoginState(" + std::to_string(state) + ")");
        EXPECT_EQ(Eval("LoginMgr:GetCurState()"), std::to_string(state));
        // The two answers are joined with a blank, so "1 0" means playing and not idle.
        EXPECT_EQ(Eval("LoginMgr:IsPlaying() .. ' ' .. LoginMgr:IsNoOping()"), expected) << state;
    }
}

TEST_F(LoginBindingTest, ModuleValuesAreReadAndWrittenWithTheScriptsConversions)
{
    // A negative number becomes 0 when the target is unsigned, and a fraction is cut off, so 7.9
    // arrives as 7.
    Run("LoginMgr:SetSvrId(-5)");
    EXPECT_EQ(Login().GetSvrId(), 0);
    Run("LoginMgr:SetSvrId(7.9)");
    EXPECT_EQ(Eval("LoginMgr:GetSvrId()"), "7");
    // Each of the two orders only has to leave its own choice behind, 1 for the role list and 2
    // for the change of server.
    Run("LoginMgr:OrderLogoutRoleLs()");
    EXPECT_EQ(Eval("LoginMgr:GetCuLogoutChoice()"), "1");
    Run("LoginMgr:OrderExchgeSvr()");
    EXPECT_EQ(Eval("LoginMgr:GetCuLogoutChoice()"), "2");
    Run("LoginMgr:SetCurLogoutChoice(0) LoginMgr:SetCurOption(2) LoginMgr:SetGameReconnecting(1)");
    EXPECT_EQ(Login().GetCuLogoutChoice(), 0);
    // The joined text "21" is option 2 followed by the reconnecting flag 1.
    EXPECT_EQ(Eval("LoginMgr:GetCurOption() .. LoginMgr:IsGameReconnecting()"), "21");
    // The flag follows the same rule as the server number: -1 is stored as 0.
    Run("LoginMgr:SetGameReconnecting(-1)");
    EXPECT_EQ(Login().IsGameReconnecting(), 0);
    Run("LoginMgr:ResetAccount('someone')");
    EXPECT_EQ(Eval("LoginMgr:GetAccount()"), "someone");
    // There is no text for profession 3 in this set-up. The text getter then answers an empty
    // string and the number getter -1, so scripts get a usable value either way.
    EXPECT_EQ(Eval("LoginMgr:GetProfIntro(3)"), "");
    EXPECT_EQ(Eval("LoginMgr:GetProfDiff(3)"), "-1");
    // -1 stands for no selection, as no role list has arrived yet.
    EXPECT_EQ(Eval("LoginMgr:GetCurSelIdx()"), "-1");
    // Only the length of the key is checked, not its characters.
    EXPECT_EQ(Eval("#LoginMgr:GenKey()"), "32");
    // Rows without effect take their argument and leave.
    Run("LoginMgr:RoltateRole(3) LoginMgr:ReplyCreatePwd('x') LoginMgr:HideRole()"
        " LoginMgr:CreateNewRole() LoginMgr:ReqCreatePwd()");
    // None of the calls above has moved the module out of the state it started in.
    EXPECT_EQ(Login().GetCurState(), SClientLoginMgr::STATE_IN_GAME);
}

TEST_F(LoginBindingTest, ArgumentMismatchesRaiseTextsNamingTheRow)
{
    // The three calls fail on the number of arguments: one too many for ShowLoginAccount and too
    // few for the other two. The name in the message lets a script writer find the row that was
    // called.
    EXPECT_NE(ErrorOf("LoginMgr:ShowLoginAccount(1)").find("error in function 'ShowLoginAccount'."),
              std::string::npos);
    EXPECT_NE(ErrorOf("LoginMgr:RoltateRole()").find("error in function 'RoltateRole'."),
              std::string::npos);
    EXPECT_NE(ErrorOf("LoginMgr:ShowNewRole(1)").find("error in function 'ShowNewRole'."),
              std::string::npos);
    // The dot call passes nil as the module. Here only the function's name is looked for in the
    // message.
    EXPECT_NE(ErrorOf("LoginMgr.GetCurState(nil)").find("GetCurState"), std::string::npos);
    // Both registrations of ShowLoginAccount reach the module.
    Login().SetCurLogoutChoice(0);
    Run("LoginMgr:ShowLoginAccount()");
    // The whole journal is compared, so the call must raise this one event and nothing else.
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"OnLoginEvent.OnShowAccount()"});
}

TEST_F(LoginBindingTest, ServerStateConstantsSitBesideTheRecords)
{
    // Joined without blanks, the values are -1, 0, 1, 2, 3 and 10.
    EXPECT_EQ(Eval("Playerdef.UnknownStatus .. Playerdef.Free .. Playerdef.Crowed .."
                   " Playerdef.Full .. Playerdef.Queue .. Playerdef.Maintaining"),
              "-1012310");
    // The server flags count on their own from 0, so None shares its value with Free and the names
    // cannot be told apart by number.
    EXPECT_EQ(Eval("Playerdef.None .. Playerdef.Recommend .. Playerdef.New"), "012");
}

TEST_F(LoginBindingTest, ServerRecordsArePointersIntoTheListAndNilOutsideIt)
{
    // The attributes N, A, P, S and F come back below as the server's name, address, port, state
    // and flag. The entry gives no notice text, so StopingTip is empty.
    WriteFile("serverlist.cfg", R"(<?xml version="1.0"?>
<list><group><server N="one" A="1.2.3.4" P="7001" S="10" F="2"/></group></list>)");
    Login().LoadSvrList();
    // The test stops unless exactly one server was read, since the lines below use record 0
    // directly.
    ASSERT_EQ(Eval("LoginMgr:GetSvrCnt()"), "1");
    // Valid indexes run from 0 to one below the count. Both neighbours of that range give nil
    // instead of a record.
    EXPECT_EQ(Eval("LoginMgr:GetSvrInfo(-1)"), "nil");
    EXPECT_EQ(Eval("LoginMgr:GetSvrInfo(LoginMgr:GetSvrCnt())"), "nil");
    Run("local s = LoginMgr:GetSvrInfo(0)"
        " TBenchResult = s.ServerName .. ' ' .. s.ServerIP .. ' ' .. s.ServerPort .. ' ' .."
        " s.ServerState .. ' ' .. s.ServerFlag .. ' [' .. s.StopingTip .. ']'");
    EXPECT_EQ(Script().Text("TBenchResult"), "one 1.2.3.4 7001 10 2 []");
    // Each call fetches the record again, and the C++ side sees the new values, so a script writes
    // straight into the module's list. The -3 goes into an unsigned field and is stored as 0.
    Run("LoginMgr:GetSvrInfo(0).ServerPort = 7002 LoginMgr:GetSvrInfo(0).StopingTimeEnd = -3");
    EXPECT_EQ(Login().GetSvrInfo(0)->ServerPort, 7002);
    EXPECT_EQ(Login().GetSvrInfo(0)->StopingTimeEnd, 0u);
    // A text field has a getter but no setter, so the write raises an error and the name stays as
    // it was.
    EXPECT_NE(ErrorOf("LoginMgr:GetSvrInfo(0).ServerName = 'x'")
                  .find("attempt to set read-only variable 'ServerName'"),
              std::string::npos);
    EXPECT_STREQ(Login().GetSvrInfo(0)->ServerName, "one");
}

TEST_F(LoginBindingTest, RoleRecordsAreCheckedAgainstTheListsCapacity)
{
    ListRoles(2);
    // The size is the room for one page, 6, while the total is the 2 roles that exist. Indexes 2
    // to 5 are therefore valid but hold no loaded role.
    ASSERT_EQ(Eval("LoginMgr:GetRoleListSize() .. ' ' .. LoginMgr:GetTotalRoleCnt()"), "6 2");
    EXPECT_EQ(Eval("LoginMgr:GetRoleListById(-1)"), "nil");
    EXPECT_EQ(Eval("LoginMgr:GetRoleListById(LoginMgr:GetRoleListSize())"), "nil");
    // An index outside the list gives 0 here, not an error.
    EXPECT_EQ(Eval("LoginMgr:IsShowDelInfo(-1) .. LoginMgr:IsShowDelInfo(6)"), "00");
    // A role above level 29 shows the deletion notice.
    Login().GetRoleListById(1)->Level = 30;
    // Role 0 is still at level 28 and answers 0. Role 1 was raised to 30 and answers 1.
    EXPECT_EQ(Eval("LoginMgr:IsShowDelInfo(0) .. LoginMgr:IsShowDelInfo(1)"), "01");
    Run("local r = LoginMgr:GetRoleListById(0)"
        " TBenchResult = r.RoleName .. ' ' .. r.bLoad .. ' ' .. r.nIdx .. ' ' .. r.Level");
    // The four values are the name, the loaded mark 1, the index 0 and the level 28 given by
    // ListRoles.
    EXPECT_EQ(Script().Text("TBenchResult"), "r0 1 0 28");
    // Slot 5 has a record but no role in it, which a script can tell from bLoad being 0.
    EXPECT_EQ(Eval("LoginMgr:GetRoleListById(5).bLoad"), "0");
    // A text that reads as a number is accepted for a number field, as Lua converts it, while
    // 'abc' raises an error.
    Run("LoginMgr:GetRoleListById(5).Level = '12'");
    EXPECT_EQ(Login().GetRoleListById(5)->Level, 12);
    EXPECT_NE(ErrorOf("LoginMgr:GetRoleListById(0).Level = 'abc'")
                  .find("invalid type in variable assignment."),
              std::string::npos);
    EXPECT_NE(ErrorOf("LoginMgr:GetRoleListById(0).RoleName = 'x'")
                  .find("attempt to set read-only variable 'RoleName'"),
              std::string::npos);
    EXPECT_STREQ(Login().GetRoleListById(0)->RoleName, "r0");
}

TEST_F(LoginBindingTest, RecordsKeptPastTheirListDieWithIt)
{
    // A server is good until the list is read again, a role until the next role list: a list of
    // more records takes new storage.
    WriteFile("serverlist.cfg", R"(<?xml version="1.0"?>
<list><group><server N="one" A="1.2.3.4" P="7001"/></group></list>)");
    Login().LoadSvrList();
    ListRoles(2);
    // Both records are kept in Lua globals, so they outlive the snippet and still exist when the
    // lists behind them are replaced.
    Run("server = LoginMgr:GetSvrInfo(0) role = LoginMgr:GetRoleListById(0)");
    ASSERT_EQ(Eval("server.ServerName .. ' ' .. role.RoleName"), "one r0");
    std::string servers;
    // Going from one server to twenty makes the list take new storage, so the old record's address
    // no longer belongs to it.
    for (int32_t i = 0; i < 20; ++i)
        servers += "<server N=\"s" + std::to_string(i) + "\" A=\"1.2.3.4\" P=\"7001\"/>";
    WriteFile("serverlist.cfg",
              "<?xml version=\"1.0\"?>\n<list><group>" + servers + "</group></list>");
    Login().LoadSvrList();
    // The total grows from 2 to 20, which also exceeds the room for 6 roles that the first list
    // had.
    ListRoles(20);
    // Reading and writing are tried for both kinds, since a write through an old record would
    // change memory that is no longer its own.
    for (const auto& [use, type] : std::vector<std::pair<const char*, const char*>>{
             {"return server.ServerName", "SClientSvrInfo"},
             {"server.ServerPort = 1", "SClientSvrInfo"},
             {"return role.RoleName", "SClientRoleInfo"},
             {"role.Level = 1", "SClientRoleInfo"}})
        EXPECT_NE(ErrorOf(use).find(std::string("attempt to use the destroyed ") + type),
                  std::string::npos)
            << use << ": " << ErrorOf(use);
    // Records fetched anew after the reload work as before, so only the kept ones are dead.
    EXPECT_EQ(
        Eval("LoginMgr:GetSvrInfo(0).ServerName .. ' ' .. LoginMgr:GetRoleListById(0).RoleName"),
        "s0 r0");
}

TEST_F(LoginBindingTest, DeletionWithoutAValidConfirmationIsRefusedWithoutAKick)
{
    // The deletion needs the module in the list state, and the refused attempts must leave it
    // there so that the last one can still succeed.
    ListRoles(2);
    // confirmation -> what the scripts hear; nothing goes out and the player stays connected.
    for (const std::string& confirmation : {std::string(), std::string(128, 'x')})
    {
        // An empty text and one of 128 characters lie just outside the accepted lengths of 1 to
        // 127.
        Run("LoginMgr:DelRole('r1', '" + confirmation + "')");
        // The refusal is told to the scripts as result 6, and it is the only event.
        EXPECT_EQ(Journal().Take(), std::vector<std::string>{"OnLoginEvent.DelRoleRet(6)"});
        EXPECT_EQ(Login().GetCurState(), SClientLoginMgr::STATE_ROLE_LIST);
        EXPECT_TRUE(Net().TakeSent().empty());
        // The connection has to survive the refusal, so the player can try again with another
        // text.
        EXPECT_EQ(Net().Comm().IsConnected(), 1);
    }
    // The longest confirmation text is sent.
    Run("LoginMgr:DelRole('r1', '" + std::string(127, 'x') + "')");
    // With 127 characters the request goes out and the module waits for the server's answer.
    EXPECT_EQ(Login().GetCurState(), SClientLoginMgr::STATE_WAIT_DELETE);
    EXPECT_EQ(Net().TakeSent().size(), 1u);
    EXPECT_TRUE(Journal().Matching("OnCoreEvent.").empty());
}

TEST_F(LoginBindingTest, SelectionWithOrWithoutTheIgnoredNumberSendsTheSameRequest)
{
    // The requests of both rounds are kept, so that their bytes can be compared after the loop.
    std::vector<std::vector<TBenchRequest>> sent;
    for (const char* call : {"LoginMgr:SelectRole('r1')", "LoginMgr:SelectRole('r1', 7)"})
    {
        // The list is set up anew for each call, because a selection moves the module to the
        // entering state.
        ListRoles(2);
        Run(call);
        EXPECT_EQ(Login().GetCurState(), SClientLoginMgr::STATE_ENTERING) << call;
        sent.push_back(Net().TakeSent());
    }
    // Each call must have sent exactly one request. The assertions also protect the indexing in
    // the comparison below.
    ASSERT_EQ(sent[0].size(), 1u);
    ASSERT_EQ(sent[1].size(), 1u);
    EXPECT_EQ(sent[0][0].bytes, sent[1][0].bytes);
}

TEST_F(LoginBindingTest, DigestIsTheMd5OfTheLowerCasedAccountABlankAndThePassword)
{
    // The module's buffer, which holds a digest only while it is being handed out.
    const char* buffer = Login().TransPwd("x", "y");
    // The direct C++ call leaves its digest in the buffer. This makes sure there is something to
    // wipe before the script's call is checked.
    ASSERT_NE(buffer[0], '\0');
    // Only the account is turned to lower case. 'MiXed' becomes "mixed", while the password keeps
    // its capitals.
    EXPECT_EQ(Eval("LoginMgr:TransPwd('MiXed', 'PassWord')"), Md5Hex("mixed PassWord"));
    // After the script's call all 256 bytes are zero. The explicit length makes the comparison run
    // past the first zero, so leftovers further back would be found.
    EXPECT_EQ(std::string(buffer, 256), std::string(256, '\0'));
    // The account's first 255 bytes fill the text: the blank and the password are cut off.
    EXPECT_EQ(Eval("LoginMgr:TransPwd(string.rep('A', 300), 'pw')"), Md5Hex(std::string(255, 'a')));
    // With both texts empty the blank between them is still there, so the digest is that of a
    // single blank.
    EXPECT_EQ(Eval("LoginMgr:TransPwd('', '')"), Md5Hex(" "));
    EXPECT_NE(ErrorOf("LoginMgr:TransPwd('a')").find("error in function 'TransPwd'."),
              std::string::npos);
}

TEST_F(LoginBindingTest, SceneValuesAndSlotsAreTheScenesOwn)
{
    SClientLoginScence& scene = *SGetLoginScence();
    // The setters run from Lua and the results are read in C++, which shows that both work on the
    // one scene. The -4 for the last flag is stored as 0.
    Run("local s = SGetLoginScence() s:SetCurSelType(2) s:SetLogining(1) s:SetCurSelRole(1)"
        " s:SetCurRole(2) s:SetCurPage(3) s:SetFirstSelNewRole(-4)");
    EXPECT_EQ(scene.GetCurSelType(), 2);
    EXPECT_EQ(scene.IsLogining(), 1);
    EXPECT_EQ(scene.GetCurSelRole(), 1);
    EXPECT_EQ(scene.GetCurRole(), 2);
    EXPECT_EQ(scene.GetCurPage(), 3);
    EXPECT_EQ(scene.IsFirstSelNewRole(), 0);
    Run("SGetLoginScence():SetFirstSelNewRole(1)");
    // The flag was set through the scene and is read through the login module, so the two share
    // it.
    EXPECT_EQ(Eval("LoginMgr:IsFirstSelNewRole()"), "1");

    // There are three slots, 0 to 2, and an index on either side of them gives nil.
    EXPECT_EQ(Eval("SGetLoginScence():GetRoleTWayDsply(3)"), "nil");
    EXPECT_EQ(Eval("SGetLoginScence():GetRoleTWayDsply(-1)"), "nil");
    // The record points at the slot itself, so the values written here appear in the scene's node.
    // DoneAct is signed and keeps its -2.
    Run("local d = SGetLoginScence():GetRoleTWayDsply(2) d.RoleIdx = 5 d.bSel = 1 d.DoneAct = -2");
    const SRoleTWayDsply& node = *scene.GetRoleTWayDsply(2);
    EXPECT_EQ(node.RoleIdx, 5);
    EXPECT_EQ(node.bSel, 1);
    EXPECT_EQ(node.DoneAct, -2);
    // Reading Rp gives the slot's own figure.
    Run("TSlotRp = SGetLoginScence():GetRoleTWayDsply(2).Rp");
    // The addresses are compared: the script holds the figure inside the slot and not a copy of
    // it.
    EXPECT_EQ(TGlobalObject(L, "TSlotRp"), &node.Rp);
    // A page turn without roles leaves the current role.
    EXPECT_EQ(Eval("SGetLoginScence():ChangeRoleList(1)"), "2");
}

TEST_F(LoginBindingTest, AssigningAFigureGivesTheSlotItsOwnModel)
{
    SClientLoginScence& scene = *SGetLoginScence();
    // Only a figure can be assigned. A number, a text, nil and an object of another class are all
    // refused with the same error.
    for (const char* value : {"5", "nil", "'x'", "SGetLoginScence()"})
    {
        EXPECT_NE(ErrorOf(std::string("SGetLoginScence():GetRoleTWayDsply(0).Rp = ") + value)
                      .find("invalid type in variable assignment."),
                  std::string::npos)
            << value;
    }
    // Slot 1 gets resource 7, pick flag 3, part 1 set to 9 and visibility vote 4 turned off. The
    // checks on slot 0 below look for exactly these values.
    Run("local b = SGetLoginScence():GetRoleTWayDsply(1).Rp"
        " b:Init(7, -1, 3) b:SetFigure(1, 9) b:SetVisible(4, 0)");
    SNpcRepresent& a = scene.GetRoleTWayDsply(0)->Rp;
    SNpcRepresent& b = scene.GetRoleTWayDsply(1)->Rp;
    ASSERT_EQ(b.IsValid(), 1);
    // Everything journaled while preparing slot 1 is dropped, so the models counted below come
    // from the assignment alone.
    Journal().Clear();
    Run("local s = SGetLoginScence() s:GetRoleTWayDsply(0).Rp = s:GetRoleTWayDsply(1).Rp");
    ASSERT_EQ(a.IsValid(), 1);
    // Both units must differ. If the slots shared one, releasing the first figure would take the
    // model from the second.
    EXPECT_NE(a.GetMainUnit(), b.GetMainUnit());
    EXPECT_NE(a.GetSecondUnit(), b.GetSecondUnit());
    EXPECT_EQ(a.GetRes(), 7);
    EXPECT_EQ(a.GetPickFlag(), 3);
    EXPECT_EQ(a.GetFigurePart(1), 9);
    // Vote 4 was turned off in the source and is copied, while vote 3 was never touched and stays
    // on.
    EXPECT_EQ(a.GetVote(4), 0);
    EXPECT_EQ(a.GetVote(3), 1);
    // Only the target's unit got a model.
    const std::vector<std::string> created = Journal().Matching("Unit.MeshCreate(");
    // One model is made, for the target. A second one would mean that the source had been built
    // again too.
    ASSERT_EQ(created.size(), 1u);
    // Searching backwards from position 0 tests whether the entry begins with this text. The comma
    // after the number keeps unit 1 from matching unit 12.
    EXPECT_EQ(created[0].rfind("Unit.MeshCreate(" + std::to_string(a.GetMainUnit()) + ",", 0), 0u);
    // Assigning a figure to itself keeps it.
    Run("local d = SGetLoginScence():GetRoleTWayDsply(0) d.Rp = d.Rp");
    // Source and target are the same figure here, so emptying the target before copying would lose
    // the model.
    EXPECT_EQ(a.IsValid(), 1);

    // The counts start over, so releases made during the assignments do not enter the check. Each
    // figure then has to release its own main unit exactly once.
    m_units.released.clear();
    a.Unit();
    b.Unit();
    EXPECT_EQ(m_units.released[a.GetMainUnit()], 1);
    EXPECT_EQ(m_units.released[b.GetMainUnit()], 1);

    // A figure without a model empties the slot.
    Run("local b = SGetLoginScence():GetRoleTWayDsply(1).Rp b:Init(7)"
        " local s = SGetLoginScence() s:GetRoleTWayDsply(1).Rp = s:GetRoleTWayDsply(2).Rp");
    // Slot 2 never got a model in this test. Assigning its figure takes away the one slot 1 had
    // just been given.
    EXPECT_EQ(b.IsValid(), 0);
}
} // namespace
