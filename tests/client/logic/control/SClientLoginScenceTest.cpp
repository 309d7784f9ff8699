#include "client/logic/control/SClientLoginScence.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientLoginServices.h"
#include "client/logic/control/SClientLoginScreens.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/movie/SMovieEntityRole.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/login/TLoginMessages.h"
#include "tests/client/logic/movie/TMovieSceneFixture.h"

namespace
{
using Lines = std::vector<std::string>;

// The table's movies: the start movie, the new-role movie and the story movie.
constexpr uint32_t START_MOVIE = 1;
constexpr uint32_t NEW_ROLE_MOVIE = 2;
constexpr uint32_t STORY_MOVIE = 3;
// The frames the creation screen moves to.
constexpr int32_t RETURN_FRAME = 30;
constexpr int32_t WEB_RETURN_FRAME = 31;
constexpr int32_t FOCUS_FRAME[3] = {10, 20, 40};
constexpr int32_t SECOND_FOCUS_FRAME[3] = {11, 21, 41};
// The template of the movie's characters; template t >= 5 has the model 1000 + t.
constexpr int32_t ACTOR_TEMPLATE = 4;
constexpr int32_t LAST_TEMPLATE = 51;
// The places of the predefined characters "pos0" .. "pos2" in the start movie.
constexpr int32_t POS_X[3] = {5000, 6000, 7000};

// TLoginRole(name, template, x, yaw): the movie's script makes an NPC role standing at (x, 3000,
// 100) from frame 0.
int TLoginRole(lua_State* L)
{
    const char* name = lua_tostring(L, 1);
    g_movies->CreateNpcRole(name, static_cast<int32_t>(lua_tointeger(L, 2)));
    g_movies->ChgRoleKeyFrame(name, 0, 1, static_cast<int32_t>(lua_tointeger(L, 3)), 3000, 100, 0,
                              0, static_cast<int32_t>(lua_tointeger(L, 4)), "", 0);
    return 0;
}

// "(x, y, z)" of a point, for comparisons.
std::string Text(const SLogicVectorBase& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

// A unit of the representation layer with a node and a pick index, as a picked model has.
class TPickUnit : public SRepresentUnit
{
public:
    TPickUnit(uint32_t node, int32_t pickIndex)
    {
        TakeNode(node);
        SetUserIndex(pickIndex);
    }
};

// The login scene on the cut-scene module's bench: the real login module, cut-scene module, NPCs
// and services; the role models' units are the journalled fakes, the facade records.
class SClientLoginScenceTest : public TMovieSceneFixture
{
protected:
    void SetUp() override
    {
        // Before the NPC pool: every NPC's representation asks for its units at construction.
        m_units.emplace(&Journal());
        TMovieSceneFixture::SetUp();
        SLogicEnv::Get().loginServices = &m_services;
        // The screens the login module drives, as the core installs them.
        SLogicEnv::Get().loginScreens = &SClientLoginScreens::Get();
    }

    void TearDown() override
    {
        // The scene outlives the test: its models go while this test's units are installed.
        Scene().Leave();
        Scene().SetCurPage(0);
        Scene().SetFirstSelNewRole(0);
        SSetAppType(0);
        SLogicEnv::Get().loginScreens = nullptr;
        SLogicEnv::Get().loginServices = nullptr;
        TMovieSceneFixture::TearDown();
        m_units.reset();
    }

    // The tables and movies, the modules started, the scene reset and the login module waiting
    // for its role list; the clock at 10 s; the journal emptied. `positions` predefined
    // characters stand in the start movie.
    void StartLogin(int32_t positions = 3)
    {
        WriteLoginTable();
        WriteBodyEffects();
        m_extraTemplates.push_back(
            {{"npcta_name", "actor"}, {"npcta_type", "2"}, {"npcta_res", "1"}});
        for (int32_t t = ACTOR_TEMPLATE + 1; t <= LAST_TEMPLATE; ++t)
            m_extraTemplates.push_back({{"npcta_name", "role" + std::to_string(t)},
                                        {"npcta_type", "2"},
                                        {"npcta_res", std::to_string(1000 + t)}});
        std::string start = "TScene(2) TTotal(100)";
        for (int32_t i = 0; i < positions; ++i)
            start += " TLoginRole('pos" + std::to_string(i) + "', 4, " + std::to_string(POS_X[i]) +
                     ", " + std::to_string(1000 * (i + 1)) + ")";
        WriteMovie(START_MOVIE, start);
        WriteMovie(NEW_ROLE_MOVIE, "TScene(2) TTotal(100) TLoginRole('NewRole0', 4, 100, 0)"
                                   " TLoginRole('NewRole1', 4, 200, 0)"
                                   " TLoginRole('NewRole2', 4, 300, 0)");
        WriteMovie(STORY_MOVIE, "TScene(2) TTotal(100)");
        Begin();
        lua_State* L = Script().Env()->GetLuaState();
        RawRegister(L, "TLoginRole", &TLoginRole);
        Script().DeclareTypes({"SClientRoleInfo"});
        // Each role table arrives as one "Row[represent id](role)" line, or "Row.empty()".
        const char* rows = "function(t) local n = 0 for k, v in pairs(t) do"
                           " TBenchRecord('Row', k, v) n = n + 1 end"
                           " if n == 0 then TBenchRecord('Row', 'empty') end end";
        Script().Hook("OnLoginEvent.OnRoleNodeCret", rows);
        Script().Hook("OnLoginEvent.OnSelRole", rows);
        Journal().SetIndexer("SClientRoleInfo",
                             [this](void* role)
                             {
                                 for (uint32_t i = 0; i < Login().GetRoleListSize(); ++i)
                                     if (Login().GetRoleListById(static_cast<int32_t>(i)) == role)
                                         return static_cast<int32_t>(i);
                                 return -1;
                             });
        STimeSetTestMilliSecondes(10000);
        Scene().Init();
        Scene().Reset();
        // The own player of the bench is remembered as the role to play again after a
        // reconnect; this login lists the roles instead.
        Login().FixSeledRole("");
        Login().SetLoginState(SClientLoginMgr::STATE_WAIT_ROLE_LIST);
        Journal().Clear();
        TakeCalls();
    }

    static void WriteLoginTable()
    {
        std::string ini = "[login_scence_map]\r\n"
                          "login_start_movie_id=1\r\n"
                          "login_newroleret_frame=30\r\n"
                          "login_webnewroleret_frame=31\r\n"
                          "login_newrole_movie=2\r\n"
                          "login_story_movie=3\r\n"
                          "[login_scence_role]\r\n"
                          "login_scene_movierole_predef=pos\r\n";
        for (int32_t p = 0; p < 3; ++p)
            ini += "[login_scence_prof_" + std::to_string(p) + "_intro]\r\n" + "gamemethord=trick" +
                   std::to_string(p) + "\r\n" + "focuseframe=" + std::to_string(FOCUS_FRAME[p]) +
                   "\r\n" + "secondfocusframe=" + std::to_string(SECOND_FOCUS_FRAME[p]) + "\r\n" +
                   "difficult=" + std::to_string(p + 5) + "\r\n";
        WriteGameFile("settings/map/loginscence.ini", ini);
    }

    // Body effects 1 to 4 of the role records and the selection mark, all attached at position 1.
    static void WriteBodyEffects()
    {
        TWriteIniTable("./settings/npc/res/common.ini", "Data", {{"CommonNormalFaceName", "f"}});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"idle"}});
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"A"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"},
                       {{"body"}, {"head"}, {"weapon"}, {"wing"}});
        std::vector<std::vector<std::string>> efs;
        for (int32_t id = 1; id <= 4; ++id)
            efs.push_back({"1", "0", "ef" + std::to_string(id), "0", "0", "0", "", ""});
        TWriteTabTable("./settings/npc/res/bodyef.txt",
                       {"body_ef_pos", "body_ef_type", "body_ef_resname", "body_ef_offset_x",
                        "body_ef_offset_y", "body_ef_offset_z", "body_ef_script_add",
                        "body_ef_script_rmv"},
                       efs);
    }

    // Role `i` of the list: profession 2 + i % 3 (templates 5, 7, 9).
    static TRole Role(int32_t i)
    {
        // The most recently played record of a list comes first: earlier roles were played
        // later, so the records keep their order.
        TRole role = TNamedRole("r" + std::to_string(i), static_cast<uint32_t>(1000 - i));
        role.Prof = static_cast<uint8_t>(2 + i % 3);
        role.Figures[0] = static_cast<uint8_t>(i + 2);
        return role;
    }

    // The role list of an account with `total` roles, the first page's records (at most six)
    // given, delivered in an exact-size buffer.
    void ListRoles(int32_t total, const std::vector<TRole>& given = {})
    {
        std::vector<TRole> roles = given;
        if (roles.empty())
            for (int32_t i = 0; i < total && i < SClientLoginMgr::ROLES_PER_PAGE; ++i)
                roles.push_back(Role(i));
        const std::string text = TRoleList(1, static_cast<uint8_t>(total), 0, roles, 0, 0);
        std::vector<uint8_t> message(text.begin(), text.end());
        Login().OnMsg(message.data(), static_cast<uint32_t>(message.size()));
    }

    // The journal's OnLoginEvent calls and role tables, in order.
    Lines Events()
    {
        Lines lines;
        for (const std::string& line : Journal().Lines())
            if (line.rfind("OnLoginEvent.", 0) == 0 || line.rfind("Row", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // "Row[id](SClientRoleInfo#role)" of the model in `slot`.
    std::string RowOf(int32_t slot, int32_t role) const
    {
        return "Row[" + std::to_string(Node(slot).Rp.GetMainUnitId()) + "](SClientRoleInfo#" +
               std::to_string(role) + ")";
    }

    // The journal's calls of `operation` on the main unit of `slot`'s model.
    Lines UnitCalls(int32_t slot, const std::string& operation)
    {
        return Journal().Matching("Unit." + operation + "(" +
                                  std::to_string(Node(slot).Rp.GetMainUnit()) + ",");
    }

    // The model of role `i` of the list.
    static int32_t ModelOf(int32_t i) { return 1000 + (2 + i % 3) * 2 + 1; }

    // 1 when body effect `id` is on the model of `slot` (all of them sit at position 1).
    static bool HasBodyEF(int32_t slot, int32_t id)
    {
        for (int32_t i = 0; i < SNpcRepresent::BODY_EF_SLOTS; ++i)
            if (Node(slot).Rp.GetBodyEF(1, i) == id)
                return true;
        return false;
    }

    static SClientLoginScence& Scene() { return *SGetLoginScence(); }
    static const SRoleTWayDsply& Node(int32_t slot) { return *Scene().GetRoleTWayDsply(slot); }
    SClientLoginMgr& Login() { return Net().Modules().GetLoginMgr(); }

    std::optional<TNpcRepresentUnits> m_units;
    SClientLoginServices m_services;
};

// The selection screen over accounts of several sizes.

struct TAccountCase
{
    int32_t roles;
    int32_t pages;
    int32_t sizeClass;
};

class SClientLoginScenceAccountTest : public SClientLoginScenceTest,
                                      public ::testing::WithParamInterface<TAccountCase>
{
};

TEST_P(SClientLoginScenceAccountTest, TheRoleListBuildsTheFirstPageAndSelectsItsFirstRole)
{
    const TAccountCase c = GetParam();
    StartLogin();
    ListRoles(c.roles);

    EXPECT_EQ(Login().GetCurState(), SClientLoginMgr::STATE_ROLE_LIST);
    EXPECT_EQ(Login().GetCurOption(), 1);
    EXPECT_EQ(Scene().GetCurSelType(), SClientLoginScence::MODE_SELECT);
    EXPECT_EQ(Login().GetTotalPage(), c.pages);
    EXPECT_EQ(Login().GetCurPage(), 1);
    EXPECT_EQ(Scene().GetCurRole(), 0);
    EXPECT_EQ(Login().IsRolePosLoaded(), 1);
    // The start movie plays with the start options.
    EXPECT_EQ(Movies().GetCurMovieId(), static_cast<int32_t>(START_MOVIE));
    EXPECT_NE(Movies().GetCurPlayChoice() & SMovieSceneMgr::OPT_START_FLAG, 0u);
    EXPECT_EQ(Movies().IsPreloadKeeping(), 1u);
    EXPECT_FALSE(CallsOf("SetCameraControlModel").empty());

    // A model per role of the page (roles of the array beyond the total still stand, as the
    // default template); each at its predefined character's place and direction.
    Lines expected{"OnLoginEvent.OnSelectRoleShow()",
                   "OnLoginEvent.LoginRoleChange(" + std::to_string(c.sizeClass) + ")"};
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE(slot);
        ASSERT_EQ(Node(slot).Rp.IsValid(), 1);
        EXPECT_EQ(Node(slot).RoleIdx, slot);
        const SNpc* place = Movies().FindNpcRole(("pos" + std::to_string(slot)).c_str());
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(Text(Node(slot).Rp.GetStoredPos()), Text(place->GetPosition()));
        EXPECT_EQ(Node(slot).Rp.GetDirection(), place->GetDirection());
        const int32_t model = slot < c.roles ? ModelOf(slot) : 1000 + LAST_TEMPLATE;
        EXPECT_EQ(Node(slot).Rp.GetRes(), model);
        expected.push_back("OnLoginEvent.OnRoleNodeCret(table)");
        expected.push_back(slot < c.roles ? RowOf(slot, slot) : "Row.empty()");
    }
    expected.push_back("OnLoginEvent.OnSelRole(table)");
    expected.push_back(RowOf(0, 0));
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(Node(0).bSel, 1);
    EXPECT_TRUE(HasBodyEF(0, SClientLoginScence::SELECT_BODY_EF));
}

INSTANTIATE_TEST_SUITE_P(Accounts, SClientLoginScenceAccountTest,
                         ::testing::Values(TAccountCase{1, 1, 1}, TAccountCase{3, 1, 2},
                                           TAccountCase{4, 2, 3}, TAccountCase{8, 3, 3}));

TEST_F(SClientLoginScenceTest, PagesAndSizeClassesFollowTheTotalRoles)
{
    StartLogin();
    struct Case
    {
        int32_t roles;
        int32_t pages;
        int32_t page;
        int32_t sizeClass;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{2, 1, 1, 1}, Case{3, 1, 1, 2}, Case{5, 2, 1, 3}})
    {
        SCOPED_TRACE(c.roles);
        Login().SetLoginState(SClientLoginMgr::STATE_WAIT_ROLE_LIST);
        Login().SetCurOption(1);
        Journal().Clear();
        ListRoles(c.roles);
        EXPECT_EQ(Journal().Matching("OnLoginEvent.LoginRoleChange"),
                  Lines{"OnLoginEvent.LoginRoleChange(" + std::to_string(c.sizeClass) + ")"});
        EXPECT_EQ(Login().GetTotalPage(), c.pages);
        EXPECT_EQ(Login().GetCurPage(), c.page);
    }
}

TEST_F(SClientLoginScenceTest, WithoutAllThreePlacesNoModelIsBuilt)
{
    StartLogin(2);
    ListRoles(3);
    EXPECT_EQ(Login().IsRolePosLoaded(), 0);
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(Node(slot).Rp.IsValid(), 0) << slot;
    EXPECT_TRUE(Journal().Matching("OnLoginEvent.OnRoleNodeCret").empty());
    // The first role is still the current one, but there is no model to mark.
    EXPECT_EQ(Scene().GetCurRole(), 0);
}

// Paging.

TEST_F(SClientLoginScenceTest, PagesTurnRoundTheLastPageAndNotWithinHalfASecond)
{
    StartLogin();
    ListRoles(4);
    Journal().Clear();

    STimeSetTestMilliSecondes(20000);
    EXPECT_EQ(Scene().ChangeRoleList(SClientLoginScence::TURN_NEXT), 0);
    EXPECT_EQ(Login().GetCurPage(), 2);
    // Page 1 shows role 3 in slot 0, selected; its other slots hold records beyond the total.
    EXPECT_EQ(Node(0).RoleIdx, 3);
    EXPECT_EQ(Node(0).bSel, 1);
    EXPECT_EQ(Journal().Matching("Row"),
              (Lines{RowOf(0, 3), "Row.empty()", "Row.empty()", RowOf(0, 3)}));
    EXPECT_EQ(Journal().Matching("OnLoginEvent.OnRoleNodeDestroy").size(), 3u);
    // Each new model is hidden at once, then faded in.
    const std::string unit = std::to_string(Node(1).Rp.GetMainUnit());
    const Lines shows = UnitCalls(1, "ShowHide");
    ASSERT_GE(shows.size(), 2u);
    EXPECT_EQ(Lines(shows.end() - 2, shows.end()),
              (Lines{"Unit.ShowHide(" + unit + ", 0, 0, 1250)",
                     "Unit.ShowHide(" + unit + ", 1, 1, 1250)"}));

    // 400 ms later: ignored.
    STimeSetTestMilliSecondes(20400);
    Scene().ChangeRoleList(SClientLoginScence::TURN_NEXT);
    EXPECT_EQ(Login().GetCurPage(), 2);
    // 600 ms after the last accepted turn: from the last page back to the first.
    STimeSetTestMilliSecondes(20600);
    Scene().ChangeRoleList(SClientLoginScence::TURN_NEXT);
    EXPECT_EQ(Login().GetCurPage(), 1);
    // Previous from the first page: the last.
    STimeSetTestMilliSecondes(21200);
    Login().ChangeRoleList(SClientLoginScence::TURN_PREVIOUS);
    EXPECT_EQ(Login().GetCurPage(), 2);
    // Other directions do nothing.
    STimeSetTestMilliSecondes(22000);
    Login().ChangeRoleList(3);
    EXPECT_EQ(Login().GetCurPage(), 2);
    // Swipes: a move to the left is the next page, to the right the previous one.
    Login().TouchMove(-40);
    EXPECT_EQ(Login().GetCurPage(), 1);
    STimeSetTestMilliSecondes(23000);
    Login().TouchMove(0);
    EXPECT_EQ(Login().GetCurPage(), 1);
    Login().TouchMove(40);
    EXPECT_EQ(Login().GetCurPage(), 2);
}

TEST_F(SClientLoginScenceTest, ASinglePageIgnoresTurnsAndAPendingRequestKeepsThePage)
{
    StartLogin();
    ListRoles(3);
    STimeSetTestMilliSecondes(20000);
    Scene().ChangeRoleList(SClientLoginScence::TURN_NEXT);
    EXPECT_EQ(Login().GetCurPage(), 1);

    // Eight roles: page 2 (roles 6 and 7) is on the second server page.
    Login().SetLoginState(SClientLoginMgr::STATE_WAIT_ROLE_LIST);
    ListRoles(8);
    Net().TakeSent();
    STimeSetTestMilliSecondes(21000);
    Scene().ChangeRoleList(SClientLoginScence::TURN_PREVIOUS);
    EXPECT_EQ(Login().GetCurPage(), 3);
    EXPECT_EQ(Login().IsRolePageRequested(), 1);
    EXPECT_EQ(Login().GetCurState(), SClientLoginMgr::STATE_WAIT_ROLE_LIST);
    EXPECT_EQ(Net().TakeSent().size(), 1u);
    // The request stopped the page at its first model.
    EXPECT_EQ(Node(0).Rp.IsValid(), 1);
    EXPECT_EQ(Node(0).Rp.GetRes(), 1000 + LAST_TEMPLATE);
    EXPECT_EQ(Node(1).Rp.IsValid(), 0);

    // A turn while the page is fetched counts for the time test but changes nothing.
    STimeSetTestMilliSecondes(21600);
    Scene().ChangeRoleList(SClientLoginScence::TURN_NEXT);
    EXPECT_EQ(Login().GetCurPage(), 3);

    // The arriving page rebuilds the current page: roles 6 and 7 as loaded records.
    Journal().Clear();
    std::vector<TRole> second{Role(6), Role(7)};
    const std::string text = TRoleList(1, 8, 1, second, 0, 0);
    std::vector<uint8_t> message(text.begin(), text.end());
    Login().OnMsg(message.data(), static_cast<uint32_t>(message.size()));
    EXPECT_EQ(Login().IsRolePageRequested(), 0);
    EXPECT_EQ(Node(0).RoleIdx, 6);
    EXPECT_EQ(Node(0).Rp.GetRes(), ModelOf(6));
    EXPECT_EQ(Node(1).RoleIdx, 7);
    EXPECT_EQ(Journal().Matching("OnLoginEvent.OnSelRole").size(), 1u);
    EXPECT_EQ(Scene().GetCurRole(), 0);

    // The turn 400 ms after the one recorded while fetching: ignored.
    STimeSetTestMilliSecondes(22000);
    Scene().ChangeRoleList(SClientLoginScence::TURN_NEXT);
    EXPECT_EQ(Login().GetCurPage(), 3);
}

// Building the models.

TEST_F(SClientLoginScenceTest, ARolesTemplateComesFromItsProfessionAndSex)
{
    StartLogin();
    TRole mage = Role(0);
    mage.Prof = 3;
    mage.Flags = 0x04; // sex 1
    ListRoles(1, {mage});
    EXPECT_EQ(Node(0).Rp.GetRes(), 1008);
    EXPECT_EQ(UnitCalls(0, "SetRotation").size(), 1u);
}

TEST_F(SClientLoginScenceTest, ANodeIsPlacedOnlyAtAFullPositionAndItsFiguresAreAtLeastOne)
{
    StartLogin();
    ListRoles(1);
    const int32_t figures[4] = {0, 2, -1, 3};
    const int32_t effects[4] = {0, 2, -3, 0};
    Journal().Clear();
    Scene().BuildRoleNode(1, 0, 1005, figures, effects, 4096, SLogicVectorBase{0, 5, 5});
    EXPECT_EQ(Text(Node(1).Rp.GetStoredPos()), "(0, 0, 0)");
    EXPECT_TRUE(UnitCalls(1, "SetPosition").empty());
    const int32_t shown[4] = {1, 2, 1, 3};
    for (int32_t part = 0; part < 4; ++part)
        EXPECT_EQ(Node(1).Rp.GetFigurePart(part), shown[part]) << part;
    // Only the positive body effect is added.
    EXPECT_TRUE(HasBodyEF(1, 2));
    EXPECT_FALSE(HasBodyEF(1, 3));
    EXPECT_EQ(Node(1).Rp.GetDirection(), 4096);
    EXPECT_EQ(
        UnitCalls(1, "SetRotation"),
        Lines{"Unit.SetRotation(" + std::to_string(Node(1).Rp.GetMainUnit()) + ", 4096, 0, 0)"});

    Journal().Clear();
    Scene().BuildRoleNode(1, 0, 1005, figures, effects, 0, SLogicVectorBase{4, 5, 6});
    EXPECT_EQ(Text(Node(1).Rp.GetStoredPos()), "(4, 5, 6)");
    // The old model went first, reported by its represent id.
    EXPECT_EQ(Events(), (Lines{"OnLoginEvent.OnRoleNodeDestroy(" +
                                   std::to_string(Node(1).Rp.GetMainUnitId()) + ")",
                               "OnLoginEvent.OnRoleNodeCret(table)", RowOf(1, 0)}));
}

// Selection.

TEST_F(SClientLoginScenceTest, SelectingASlotMovesTheMarkAndPlaysTheSelectionAction)
{
    StartLogin();
    ListRoles(3);
    Journal().Clear();

    Scene().SelRole(0, 0);
    EXPECT_TRUE(Journal().Lines().empty()) << "the selected slot again";

    Login().ShowRole(2, 0);
    EXPECT_EQ(Scene().GetCurRole(), 2);
    EXPECT_EQ(Node(0).bSel, 0);
    EXPECT_EQ(Node(2).bSel, 1);
    EXPECT_FALSE(HasBodyEF(0, SClientLoginScence::SELECT_BODY_EF));
    EXPECT_TRUE(HasBodyEF(2, SClientLoginScence::SELECT_BODY_EF));
    EXPECT_EQ(UnitCalls(2, "SetActDoneCallback").size(), 1u);
    EXPECT_EQ(Node(2).DoneAct, 0);
    EXPECT_EQ(Events(), (Lines{"OnLoginEvent.OnSelRole(table)", RowOf(2, 2)}));

    // The end of the selection action plays the done action on that slot's model.
    ASSERT_NE(m_units->lastActDone, nullptr);
    Journal().Clear();
    m_units->lastActDone(3, m_units->lastActDoneUser, nullptr, 1);
    EXPECT_EQ(Journal().Lines().size(), UnitCalls(2, "ExportSetAction").size());
    EXPECT_FALSE(Journal().Lines().empty());
}

TEST_F(SClientLoginScenceTest, ASlotWithoutARoleOnlyBecomesTheCurrentRole)
{
    StartLogin();
    ListRoles(2);
    Journal().Clear();
    Scene().SelRole(2, 0);
    EXPECT_EQ(Scene().GetCurRole(), 2);
    EXPECT_EQ(Node(0).bSel, 1);
    EXPECT_EQ(Node(2).bSel, 0);
    EXPECT_TRUE(Journal().Lines().empty());
}

TEST_F(SClientLoginScenceTest, ProfessionsMoveTheMovieToTheirFocusFrames)
{
    StartLogin();
    Login().SetCurOption(0);
    ListRoles(0);
    EXPECT_EQ(Login().GetCurOption(), 2);
    EXPECT_EQ(Movies().GetCurMovieId(), static_cast<int32_t>(NEW_ROLE_MOVIE));
    EXPECT_EQ(Movies().GetCurPlayChoice() & SMovieSceneMgr::OPT_START_FLAG, 0u);
    Login().CreateRoleShow();
    EXPECT_EQ(Scene().GetCurSelType(), SClientLoginScence::MODE_CREATE);
    EXPECT_EQ(Login().IsFirstSelNewRole(), 1);
    EXPECT_EQ(Login().GetCurSelIdx(), -1);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Movies().FindRole(("NewRole" + std::to_string(i)).c_str())->GetForceVisible(), 1);
    EXPECT_EQ(Journal().Matching("OnLoginEvent.OnCreateRoleShow"),
              Lines{"OnLoginEvent.OnCreateRoleShow()"});

    // -1 keeps the flag.
    Scene().SelNewRole(-1, 0);
    EXPECT_EQ(Login().IsFirstSelNewRole(), 1);
    Journal().Clear();
    Login().ShowNewRole(1);
    EXPECT_EQ(Movies().GetCurFrame(), static_cast<uint32_t>(FOCUS_FRAME[1]));
    EXPECT_EQ(Login().IsFirstSelNewRole(), 0);
    EXPECT_EQ(Login().GetCurSelIdx(), 1);
    EXPECT_EQ(Events(), Lines{"OnLoginEvent.OnNewRoleSel(1)"});
    // The next one goes to the previous profession's second focus frame.
    Scene().SelNewRole(2, 0);
    EXPECT_EQ(Movies().GetCurFrame(), static_cast<uint32_t>(SECOND_FOCUS_FRAME[1]));
    // In the creation mode a slot selection is a profession selection.
    Scene().SelRole(0, 0);
    EXPECT_EQ(Login().GetCurSelIdx(), 0);
    EXPECT_EQ(Movies().GetCurFrame(), static_cast<uint32_t>(SECOND_FOCUS_FRAME[2]));

    // Back to the overview frame (the web application has its own).
    Login().ReturnNewRole();
    EXPECT_EQ(Login().GetCurSelIdx(), -1);
    EXPECT_EQ(Movies().GetCurFrame(), static_cast<uint32_t>(RETURN_FRAME));
    SSetAppType(TVK_APP_WEB);
    Login().ReturnNewRole();
    EXPECT_EQ(Movies().GetCurFrame(), static_cast<uint32_t>(WEB_RETURN_FRAME));

    // Clearing the roles hides the profession characters again.
    Scene().ClearRoles();
    EXPECT_EQ(Movies().FindRole("NewRole1")->GetForceVisible(), 0);
}

TEST_F(SClientLoginScenceTest, ATouchSelectsThePickedModelOrNothing)
{
    StartLogin();
    ListRoles(3);
    SRepresentScence* scene = SGetGRepresentScence();
    ASSERT_EQ(scene->OpenScene("login"), 1);
    scene->SwitchScene("login");
    Journal().Clear();

    // Nothing hit.
    m_graphic.PickAnswer = SScenePickResult();
    EXPECT_EQ(Login().TouchClick(10, 20), -1);
    EXPECT_EQ(Scene().GetCurRole(), 0);
    EXPECT_TRUE(Journal().Lines().empty());

    // A hit of the model with pick index 1, among the role models' pick flags.
    TPickUnit model(900, 1);
    m_graphic.PickAnswer.kind = 0;
    m_graphic.PickAnswer.unit = 900;
    TakeCalls();
    EXPECT_EQ(Login().TouchClick(10, 20), 1);
    EXPECT_EQ(Scene().GetCurRole(), 1);
    EXPECT_EQ(CallsOf("PickSceneNodes").size(), 1u);
    EXPECT_NE(CallsOf("PickSceneNodes")[0].find(", 7, "), std::string::npos);

    // A pick index outside the slots.
    TPickUnit other(901, 5);
    m_graphic.PickAnswer.unit = 901;
    EXPECT_EQ(Login().TouchClick(10, 20), -1);
    EXPECT_EQ(Scene().GetCurRole(), 1);

    // On the creation screen the pick selects the profession.
    Scene().SetCurSelType(SClientLoginScence::MODE_CREATE);
    m_graphic.PickAnswer.unit = 900;
    TakeCalls();
    EXPECT_EQ(Login().TouchClick(10, 20), 1);
    EXPECT_EQ(Login().GetCurSelIdx(), 1);
    EXPECT_NE(CallsOf("PickSceneNodes")[0].find(", 2, "), std::string::npos);
    scene->CloseScene();
}

TEST_F(SClientLoginScenceTest, TheStoryAndNewRoleMoviesAndTheFades)
{
    StartLogin();
    ListRoles(3);
    Journal().Clear();
    Login().FadeOutSelRole();
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(HasBodyEF(slot, SClientLoginScence::SELECT_BODY_EF)) << slot;

    Login().PrepareCreateRole();
    EXPECT_EQ(Login().GetCurOption(), 2);
    EXPECT_EQ(Movies().GetCurMovieId(), static_cast<int32_t>(NEW_ROLE_MOVIE));
    EXPECT_EQ(Journal().Matching("OnLoginEvent.OnPreCreateRoleShow").size(), 1u);

    Login().PreCreateRole();
    EXPECT_EQ(Movies().GetCurMovieId(), static_cast<int32_t>(STORY_MOVIE));
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(Node(slot).Rp.IsValid(), 0) << slot;
    EXPECT_EQ(Scene().GetCurRole(), -1);

    // The start scene of the module: the start movie again.
    Login().ShowStartBackScence();
    EXPECT_EQ(Movies().GetCurMovieId(), static_cast<int32_t>(START_MOVIE));

    // An inactive scene ignores the screens.
    Scene().Leave();
    EXPECT_EQ(Scene().IsLogining(), 0);
    Scene().StartStoryMovie();
    EXPECT_EQ(Movies().GetCurMovieId(), static_cast<int32_t>(START_MOVIE));
}

TEST_F(SClientLoginScenceTest, ASinglePageAccountIsShownAtOnce)
{
    StartLogin();
    ListRoles(2);
    Journal().Clear();
    Login().OnPrepareSelRole();
    EXPECT_EQ(Events(), (Lines{"OnLoginEvent.OnSelectRoleShow()", "OnLoginEvent.LoginRoleChange(1)",
                               "OnLoginEvent.OnSelRole(table)", RowOf(0, 0)}));
    EXPECT_EQ(Scene().GetCurRole(), 0);
    EXPECT_EQ(Login().GetCurOption(), 1);
}

TEST_F(SClientLoginScenceTest, SlotsOutsideTheThreeNodesAreRefused)
{
    StartLogin();
    ListRoles(3);
    Journal().Clear();
    const int32_t figures[4] = {1, 1, 1, 1};
    const int32_t effects[4] = {};
    for (int32_t slot : {-1, 3, -2147483647 - 1})
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Scene().GetRoleTWayDsply(slot), nullptr);
        Scene().ResetRoleFigure(slot, 0, 5);
        Scene().BuildRoleNode(slot, 0, 1005, figures, effects, 0, SLogicVectorBase{1, 1, 1});
        Scene().SelRole(slot, 0);
        Scene().DestroyRoleNode(slot);
        Scene().PlaySelAction(slot, 75, 0);
    }
    EXPECT_TRUE(Journal().Lines().empty());
    EXPECT_EQ(Scene().GetCurRole(), 0);
    EXPECT_NE(Scene().GetRoleTWayDsply(2), nullptr);
}

TEST_F(SClientLoginScenceTest, ProfessionTextsComeFromTheTable)
{
    StartLogin();
    EXPECT_STREQ(Login().GetProfGameTrick(1), "trick1");
    EXPECT_STREQ(Login().GetProfGameTrick(3), "");
    EXPECT_STREQ(Login().GetProfGameTrick(-1), "");
    EXPECT_EQ(Login().GetProfDiff(2), 7);
    EXPECT_EQ(Login().GetProfDiff(3), -1);
    EXPECT_STREQ(Login().GetProfIntro(0), "");
}
} // namespace
