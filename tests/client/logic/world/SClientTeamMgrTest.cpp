/*
 * Feeds hand-built messages of family 95 to the team module and checks what comes out: the records
 * it keeps, the calls it makes on the game services and the events it raises in Lua. The fixture
 * swaps in fake NPC and player services, loads two map templates and runs a script whose handlers
 * log their arguments. Those log lines and the fakes' own lines share one journal, so comparing it
 * with a list also fixes the order of calls. Tests clear the journal just before the step they
 * measure, because joining a team writes lines of its own.
 */
#include "client/logic/world/SClientTeamMgr.h"

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SLogicEnv.h"
#include "tests/client/logic/world/TMapSetFixture.h"
#include "tests/client/logic/world/TTeamFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// The object pointer of the tolua++ user object at stack `index`.
template <class T> T* ToRecord(lua_State* L, int index)
{
    // lua_isuserdata is true for both kinds of userdata. A tolua++ object is a full userdata whose
    // block holds the object pointer, hence the one dereference. A light userdata is itself the
    // pointer, and reading through it would take the object's first bytes for an address, so it
    // gives null here.
    return lua_isuserdata(L, index) && !lua_islightuserdata(L, index)
               ? *static_cast<T**>(lua_touserdata(L, index))
               : nullptr;
}

int MemberIdFn(lua_State* L)
{
    const SClientTeamMemberInfo* m = ToRecord<SClientTeamMemberInfo>(L, 1);
    // The temporary string lives until the end of the full expression and lua_pushstring copies
    // the text, so handing over c_str() is sound. A "?" in the journal means that the script got
    // something other than a record.
    lua_pushstring(L, m ? ("m" + std::to_string(m->PlayerId)).c_str() : "?");
    return 1;
}

int DetailFn(lua_State* L)
{
    const SClientTeamSearchDetailRet* r = ToRecord<SClientTeamSearchDetailRet>(L, 1);
    // Gives "name:captain flag", such as "cap:1" for a captain and "a:0" for another entry.
    lua_pushstring(L,
                   r ? (std::string(r->Name) + ":" + std::to_string(r->IsCaptain)).c_str() : "?");
    return 1;
}

int MemInfoFn(lua_State* L)
{
    const SClientTeamSearchMemInfoRet* r = ToRecord<SClientTeamSearchMemInfoRet>(L, 1);
    // Gives "player id:captain flag", such as "8:1". These entries are identified by id, while the
    // detail entries above use a name.
    lua_pushstring(L, r ? (std::to_string(r->PlayerId) + ":" + std::to_string(r->IsCaptain)).c_str()
                        : "?");
    return 1;
}

// Every team event becomes one journal line; members are named "m<player id>".
const char* TEAM_SCRIPT =
    "local function log(t) TLog(t) end\n"
    "local function list(l, f) local s = {} for i, r in ipairs(l) do s[i] = f(r) end\n"
    "  return '[' .. table.concat(s, ',') .. ']' end\n"
    "OnTeamEvent = {\n"
    "  OnJoin = function(id) log('OnJoin ' .. id) end,\n"
    "  OnAddMember = function(m) log('OnAddMember ' .. TMember(m)) end,\n"
    "  OnDelMember = function(m, n) log('OnDelMember ' .. TMember(m) .. ' ' .. n) end,\n"
    "  OnUpdateMember = function(m) log('OnUpdateMember ' .. TMember(m)) end,\n"
    "  OnMembChgGroup = function(g, m) log('OnMembChgGroup ' .. g .. ' ' .. TMember(m)) end,\n"
    "  OnBigTeamAddMember = function(m) log('OnBigTeamAddMember ' .. TMember(m)) end,\n"
    "  OnBigTeamUpdateMember = function(m) log('OnBigTeamUpdateMember ' .. TMember(m)) end,\n"
    "  OnMembLeave = function(id) log('OnMembLeave ' .. id) end,\n"
    "  OnInfoEdited = function(a, b, c, t, d, e, f)\n"
    "    log(table.concat({'OnInfoEdited', a, b, c, t, d, e, f}, ' ')) end,\n"
    "  OnSearchRet = function(a, b, l) log('OnSearchRet ' .. a .. ' ' .. b .. ' ' .. #l) end,\n"
    "  OnSearchDetailRet = function(a, l) log('OnSearchDetailRet ' .. a .. ' ' .. list(l, "
    "TDetail)) end,\n"
    "  OnSearchPlayerRet = function(a, b, l) log('OnSearchPlayerRet ' .. a .. ' ' .. b .. ' ' .. "
    "#l) end,\n"
    "  OnSearchTeamMemInfo = function(l) log('OnSearchTeamMemInfo ' .. list(l, TMemInfo)) end }\n"
    "OnTaskEvent = { OnSpcTeamSearchRet = function(l)\n"
    "  log('OnSpcTeamSearchRet ' .. list(l, function(t) return table.concat({t.TeamId, t.CapName,\n"
    "    t.TeamName, t.CapLv, t.MembCnt, t.CapFloor}, '/') end)) end }\n";

// Larger than the member ids that the tests join. Members are walked in id order, so the own
// record comes last: with 200 and 300 joined, those two take indexes 0 and 1.
constexpr uint32_t OWN_ID = 1000;
constexpr int32_t OWN_NPC = 1;

class SClientTeamMgrTest : public TMapSetFixture
{
protected:
    void SetUp() override
    {
        TMapSetFixture::SetUp();
        // The base fixture's fakes are replaced before the module is initialised and before a
        // message is sent. These two also hold the team data, such as the team id, the visible
        // NPCs and their levels.
        SLogicEnv::Get().npcServices = &m_teamNpcs;
        SLogicEnv::Get().playerServices = &m_teamPlayers;
        lua_State* L = m_env.Env()->GetLuaState();
        // Records reach the handlers as tolua++ user objects, so their type names are declared in
        // this Lua state before an event can pass one.
        TDeclareToluaTypes(L, {"SClientTeamMgr", "SClientTeamMemberInfo", "SClientTeamSearchRet",
                               "SClientTeamSearchDetailRet", "SClientPlayerSearchRet",
                               "SClientTeamSearchMemInfoRet"});
        lua_register(L, "TMember", MemberIdFn);
        lua_register(L, "TDetail", DetailFn);
        lua_register(L, "TMemInfo", MemInfoFn);
        // The position in the list gives the template id: 1 is the plain field and 2 the instance.
        // The tests rely on this when they enter map 1 or 2.
        TMapRow field;
        TMapRow instance;
        instance.isInstance = 1;
        WriteTemplates({field, instance});
        LoadWorld();
        m_teamPlayers.clientPlayer = 0;
        m_teamPlayers.id = OWN_ID;
        SSetClientModules(&m_modules);
        ASSERT_EQ(m_modules.GetMapSet().Init(), 1);
        // Defines the OnTeamEvent and OnTaskEvent tables that the events call; they have to exist
        // before the first message is sent.
        m_env.Run(TEAM_SCRIPT);
        ASSERT_EQ(m_team.Init(), 1);
        SClientServices::InstallModuleServices(&m_team);
        // Last step, so that a test starts with an empty journal whatever the set-up logged.
        m_journal.clear();
    }

    // Undoes SetUp from the inside out. The client map is unloaded while the module container is
    // still set, then the container is withdrawn. The base fixture's fakes go back into the
    // environment before its own TearDown runs, since the team fakes belong to this class and are
    // destroyed before the base part.
    void TearDown() override
    {
        m_modules.GetMapSet().UnloadClient();
        SSetClientModules(nullptr);
        SLogicEnv::Get().npcServices = &m_npcs;
        SLogicEnv::Get().playerServices = &m_players;
        TMapSetFixture::TearDown();
    }

    // The client map of template `mapId` on channel `channel`.
    SLMap* EnterClientMap(int32_t mapId, int32_t channel)
    {
        m_modules.GetMapSet().ExportReloadClient(mapId, 0, 0, 0);
        SLMap* map = m_modules.GetMapSet().GetClientMap();
        EXPECT_NE(map, nullptr);
        // EXPECT_NE records a failure and carries on, and ASSERT_NE cannot be used in a function
        // that returns a value. The check keeps a failed load from ending in a null dereference.
        if (map)
            map->SetInstanceId(channel);
        return map;
    }

    // A visible NPC of player `playerId` in pool slot `index`.
    TTeamNpc& Visible(uint32_t playerId, int32_t index, int32_t templateId = 0)
    {
        // Kind 0 makes the NPC a player's; the marks test sets 1 to take that away. The returned
        // record is the one the module reads through the fake services, so a test may change its
        // level or syncFlags afterwards and the next message sees the new values.
        TFakeNpc& npc = m_teamNpcs.Add(index, 0, templateId);
        npc.kind = 0;
        m_teamNpcs.visible[playerId] = index;
        TTeamNpc& team = m_teamNpcs.team[index];
        team.playerId = playerId;
        return team;
    }

    // The own player with its NPC; then the own team message with the members.
    void JoinTeam(uint32_t teamId, int32_t role, int32_t group, const std::vector<TMsg>& entries,
                  int32_t bigTeam = 0)
    {
        // The own team message carries neither the own level nor the own name. Both come from this
        // NPC, so it has to be in place before the message is sent; without it the module ignores
        // the message.
        m_teamPlayers.npc = OWN_NPC;
        TTeamNpc& own = m_teamNpcs.team[OWN_NPC];
        own.level = 30;
        own.name = "Self";
        m_teamNpcs.Add(OWN_NPC);
        TMsg msg(95, 1);
        // Two of these bytes hold two values each. The big team flag sits above the role, so flag
        // 1 with role 2 is 0x12. 0x35 holds the two team settings: 3 in the high half for setting
        // 0 and 5 in the low half for setting 1.
        msg.U32(teamId).U8(bigTeam << 4 | role).U8(0x35).U8(group).U8(0);
        for (const TMsg& entry : entries)
            for (size_t i = 2; i < entry.Size(); ++i)
                msg.U8(entry.Bytes()[i]);
        Send(msg);
    }

    // A member entry alone (the two leading bytes are dropped when it is joined).
    static TMsg Entry(uint32_t id, int32_t role, int32_t group, int32_t mark = 0, int32_t prof = 1,
                      int32_t sex = 1)
    {
        TMsg entry(0, 0);
        entry.Member(id, prof, sex, role, group, mark, "name");
        return entry;
    }

    void Send(const TMsg& msg)
    {
        // A block of exactly the message's size, so that a read past it is caught.
        std::vector<uint8_t> bytes(msg.Bytes());
        m_team.OnMsg(bytes.data(), uint32_t(bytes.size()));
    }

    // A status message of `id`.
    static TMsg Status(uint32_t id, int32_t level, int32_t mapId, int32_t channel,
                       int32_t flags = 0)
    {
        // The constants differ so that a field read from the wrong place shows up: 50 is the life
        // percentage, 7 and 9 are x and z of the position, 11 is StatusVal3, 12 StatusByte, 13
        // StatusVal1 and 14 StatusVal2. The lowest bit of the flags takes part in following the
        // captain's channel.
        TMsg msg(95, 2);
        msg.U32(id).U8(level).U8(50).U8(60).U8(mapId).U8(channel).U32(7).U32(8).U32(9);
        msg.U32(11).U8(flags).U8(12).U32(13).U32(14);
        return msg;
    }

    // Has to stay above m_team, which is a reference into it: members are initialised in the order
    // of their declaration.
    SClientModules m_modules;
    SClientTeamMgr& m_team = m_modules.GetTeamMgr();
    TTeamNpcServices m_teamNpcs{&m_journal};
    TTeamPlayerServices m_teamPlayers{&m_journal};
    TTeamRepresentServices m_represent{&m_journal};
};

TEST_F(SClientTeamMgrTest, InitPublishesTheModuleAndItsDefaults)
{
    EXPECT_EQ(TGlobalObject(m_env.Env()->GetLuaState(), "TeamMgr"), &m_team);
    EXPECT_EQ(m_team.GetOwnRole(), 0);
    EXPECT_EQ(m_team.GetBigTeamFlag(), 0);
    EXPECT_EQ(m_team.GetTeamSetting(0), 0);
    // The two settings start out different, 0 and 2, until an own team message brings new ones.
    EXPECT_EQ(m_team.GetTeamSetting(1), 2);
    EXPECT_EQ(SGetTeamMgr(), &m_team);
    // Init fails without a script environment. It is put back at the end so that the teardown
    // finds the state SetUp left.
    SSetClientScriptEnv(nullptr);
    SClientTeamMgr other;
    EXPECT_EQ(other.Init(), 0);
    SSetClientScriptEnv(m_env.Env());
}

TEST_F(SClientTeamMgrTest, MarksAddTheirBodyEffectsOnVisibleMembers)
{
    JoinTeam(5, 0, 1, {});
    // Indexed by the mark. The ids do not rise with it: mark 1 gives 340, mark 2 gives 337 and
    // mark 3 gives 341. Entry 0 is a placeholder, as mark 0 adds no effect.
    const int32_t effects[] = {0, 340, 337, 341, 338, 339};
    for (int32_t mark = 0; mark <= 5; ++mark)
    {
        // Every pass uses a new player and slot, 10 and 20 plus the mark. The members pile up in
        // the team, and the checks after the loop go back to slots 20, 23 and 24.
        Visible(uint32_t(10 + mark), 20 + mark);
        m_journal.clear();
        TMsg msg(95, 0);
        // Group 2 is not the own group 1 and the team is not a big team, so adding the member
        // raises no script event. The journal then holds the effect line alone, or nothing for
        // mark 0.
        msg.Member(uint32_t(10 + mark), 1, 0, 0, 2, mark, "x");
        Send(msg);
        const Lines expected = mark == 0 ? Lines{}
                                         : Lines{"AddBodyEF " + std::to_string(20 + mark) + " " +
                                                 std::to_string(effects[mark]) + " 1 1"};
        EXPECT_EQ(m_journal, expected) << mark;
    }
    // ApplyMemberMark: only a player's NPC of a marked member.
    m_journal.clear();
    // Slot 23 belongs to the member with mark 3, hence effect 341. Slot 24 has a marked member but
    // is no longer a player's NPC, and slot 20 is a player's NPC whose member has mark 0, so
    // neither adds a line.
    m_team.ApplyMemberMark(23);
    m_teamNpcs.npcs[24].kind = 1;
    m_team.ApplyMemberMark(24);
    m_team.ApplyMemberMark(20);
    EXPECT_EQ(m_journal, (Lines{"AddBodyEF 23 341 1 1"}));
}

TEST_F(SClientTeamMgrTest, OwnTeamBuildsTheOwnRecordThenTheMembersThenJoins)
{
    // The own player is in group 1 of a big team, with one member in the same group and one in
    // group 2. The entries are sent with the higher id first, so the expected events show that
    // they follow the message and not the ids.
    JoinTeam(77, 2, 1, {Entry(300, 0, 1), Entry(200, 0, 2)}, 1);
    EXPECT_EQ(m_teamPlayers.teamId, 77u);
    EXPECT_EQ(m_team.GetOwnRole(), 2);
    EXPECT_EQ(m_team.GetBigTeamFlag(), 1);
    EXPECT_EQ(m_team.GetTeamSetting(0), 3);
    EXPECT_EQ(m_team.GetTeamSetting(1), 5);
    // The own record raises the big team event but no OnAddMember. Member 300 shares the own group
    // and raises both, member 200 raises the big team event alone. OnJoin comes last, when the
    // whole team can already be looked up.
    EXPECT_EQ(m_journal,
              (Lines{"OnBigTeamAddMember m1000", "OnAddMember m300", "OnBigTeamAddMember m300",
                     "OnBigTeamAddMember m200", "OnJoin 77"}));
    const SClientTeamMemberInfo* own = m_team.FindMember(OWN_ID);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Level, 30);
    EXPECT_STREQ(own->Name, "Self");
    EXPECT_EQ(own->Role, 2);
    EXPECT_EQ(own->Group, 1);
    const SClientTeamMemberInfo* other = m_team.FindMember(200);
    ASSERT_NE(other, nullptr);
    // A member entry brings no status, so the record starts with full life and with -1 for the
    // position and status values, until a status message arrives.
    EXPECT_EQ(other->LifePercent, 100);
    EXPECT_EQ(other->Pos.x, -1);
    EXPECT_EQ(other->StatusVal1, -1);
    EXPECT_STREQ(other->Name, "name");

    // Without the own player's NPC nothing happens.
    m_journal.clear();
    // The message names team 9, yet the team id stays 77: the missing NPC is noticed before
    // anything is changed.
    m_teamPlayers.npc = -1;
    TMsg msg(95, 1);
    msg.U32(9).U8(0).U8(0).U8(0).U8(0);
    Send(msg);
    EXPECT_TRUE(m_journal.empty());
    EXPECT_EQ(m_teamPlayers.teamId, 77u);
}

TEST_F(SClientTeamMgrTest, MemberStatusTakesSynchronisedNpcValuesOverThePacket)
{
    // The client stands on map 1, channel 4, while the packet below claims map 9, channel 3. The
    // result tells which source was used.
    EnterClientMap(1, 4);
    JoinTeam(5, 0, 1, {Entry(300, 0, 1)});
    TTeamNpc& npc = Visible(300, 40);
    npc.level = 55;
    npc.life = 81;
    npc.mana = 82;
    // One of the three low bits is enough to count the NPC as synchronised. The value 8 used
    // further down lies just above them.
    npc.syncFlags = 2;
    m_teamNpcs.npcs[40].pos = {100, 200, 300};
    // Places the NPC on the client's current map, whose template and channel then end up in the
    // member's MapId and MapChnl.
    m_teamNpcs.npcs[40].mapIndex = m_modules.GetMapSet().GetClientMapIndex();
    const TMsg status = Status(300, 10, 9, 3);
    const std::vector<uint8_t> before = status.Bytes();
    m_journal.clear();
    Send(status);
    EXPECT_EQ(status.Bytes(), before);
    const SClientTeamMemberInfo* m = m_team.FindMember(300);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Level, 55);
    EXPECT_EQ(m->LifePercent, 81);
    EXPECT_EQ(m->ManaPercent, 82);
    EXPECT_EQ(m->MapId, 1);
    EXPECT_EQ(m->MapChnl, 4);
    EXPECT_EQ(m->Pos.y, 200);
    // These four come from the packet even while the NPC is synchronised, unlike the level, life,
    // mana and place above.
    EXPECT_EQ(m->StatusVal3, 11);
    EXPECT_EQ(m->StatusByte, 12);
    EXPECT_EQ(m->StatusVal1, 13);
    EXPECT_EQ(m->StatusVal2, 14);
    EXPECT_EQ(m_journal, (Lines{"OnUpdateMember m300"}));

    // Not synchronised (none of the three low bits): the packet's values.
    npc.syncFlags = 8;
    // The record is updated in place: m was fetched before this message and shows the new values
    // without another lookup.
    Send(Status(300, 10, 9, 3));
    EXPECT_EQ(m->Level, 10);
    EXPECT_EQ(m->LifePercent, 50);
    EXPECT_EQ(m->MapId, 9);
    EXPECT_EQ(m->MapChnl, 3);
    EXPECT_EQ(m->Pos.x, 7);
    EXPECT_EQ(m->Pos.z, 9);
    // Not a member: ignored.
    m_journal.clear();
    Send(Status(301, 10, 9, 3));
    EXPECT_TRUE(m_journal.empty());
}

// One situation for following the captain. The first case meets all conditions and each later one
// breaks a single condition, so a failure points at the rule concerned. Role 2 is the captain. To
// be followed, the captain has to be on the client's template 1, on a channel that is neither 0
// nor the client's own 4.
struct TChannelCase
{
    const char* name;
    int32_t ownRole;
    int32_t ownFlags;
    int32_t captainFlags;
    int32_t captainMap;
    int32_t captainChannel;
    bool changes;
};

TEST_F(SClientTeamMgrTest, OwnStatusFollowsTheCaptainsChannelOnlyWhenAllConditionsHold)
{
    EnterClientMap(1, 4);
    const TChannelCase cases[] = {
        {"all met", 0, 1, 1, 1, 6, true},         {"own captain", 2, 1, 1, 1, 6, false},
        {"own bit clear", 0, 0, 1, 1, 6, false},  {"captain bit clear", 0, 1, 0, 1, 6, false},
        {"other template", 0, 1, 1, 2, 6, false}, {"channel 0", 0, 1, 1, 1, 0, false},
        {"same channel", 0, 1, 1, 1, 4, false},
    };
    for (const TChannelCase& c : cases)
    {
        // Leaves the previous case's team, so that no role, flag or channel of the captain carries
        // over.
        m_team.OnExit();
        JoinTeam(5, c.ownRole, 1, {Entry(300, 2, 1)});
        // The captain's status goes first because the own status is what triggers the comparison,
        // and it reads what the captain's record holds by then.
        Send(Status(300, 10, uint8_t(c.captainMap), uint8_t(c.captainChannel), c.captainFlags));
        m_journal.clear();
        Send(Status(OWN_ID, 10, 1, 4, c.ownFlags));
        // The change of channel is requested before the update event. The 6 is the captain's
        // channel.
        const Lines expected = c.changes ? Lines{"ChgMapChnl 0 6", "OnUpdateMember m1000"}
                                         : Lines{"OnUpdateMember m1000"};
        EXPECT_EQ(m_journal, expected) << c.name;
    }
}

TEST_F(SClientTeamMgrTest, GroupChangesRaiseDeleteAndAddEventsByTheOwnGroup)
{
    // Groups 1 and 2 both start with two members, listed out of id order, so that the sorted
    // events below cannot come from the order of joining.
    JoinTeam(5, 0, 1, {Entry(300, 0, 1), Entry(200, 0, 1), Entry(400, 0, 2), Entry(100, 0, 2)});
    // Another member leaves the own group.
    m_journal.clear();
    Send(TMsg(95, 5).U32(300).U8(2));
    // OnMembChgGroup passes the group that was left, here 1, while the record already holds the
    // new one. The delete event follows because 300 is no longer in the own group.
    EXPECT_EQ(m_journal, (Lines{"OnMembChgGroup 1 m300", "OnDelMember m300 -1"}));
    // The own member moves to group 2: the old group's members go, the new group's come.
    m_journal.clear();
    Send(TMsg(95, 5).U32(OWN_ID).U8(2));
    // Member 200 is all that remains of the old group, as 300 moved to group 2 above. For the same
    // reason 300 is among those added. The added members come in id order: 100, 300, 400.
    EXPECT_EQ(m_journal, (Lines{"OnMembChgGroup 1 m1000", "OnDelMember m200 -1", "OnAddMember m100",
                                "OnAddMember m300", "OnAddMember m400"}));
    // Not a member: nothing.
    m_journal.clear();
    Send(TMsg(95, 5).U32(999).U8(2));
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(SClientTeamMgrTest, CaptainEntriesGoFirstInDetailAndMemberLists)
{
    TMsg detail(95, 8);
    // The 4 that closes the fixed part is the first argument of the event. In each entry's last
    // byte the low half is the role: 0x52 holds 2, a captain, while 0x31 and 0x40 hold 1 and 0.
    detail.Fill(68).U8(4);
    detail.Text("a", 35).U8(1).U8(0x31);
    detail.Text("b", 35).U8(2).U8(0x40);
    detail.Text("cap", 35).U8(3).U8(0x52);
    m_journal.clear();
    Send(detail);
    TMsg info(95, 10);
    // Here the role is a whole byte after the id, and again 2 alone counts as captain.
    info.Fill(5).U32(7).U8(1).U32(8).U8(2).U32(9).U8(0);
    Send(info);
    // The captain moves to the front and the rest keep their order: a, b, cap becomes cap, a, b.
    // Swapping the first entry with the captain would give cap, b, a instead.
    EXPECT_EQ(m_journal,
              (Lines{"OnSearchDetailRet 4 [cap:1,a:0,b:0]", "OnSearchTeamMemInfo [8:1,7:0,9:0]"}));
}

TEST_F(SClientTeamMgrTest, MemberByIndexUsesTheVisibleNpcOrTheProfessionModel)
{
    // Joined as 300, 200 but indexed by id, so index 0 is 200 and index 1 is 300. The last two
    // arguments are profession and sex.
    JoinTeam(5, 0, 1, {Entry(300, 0, 1, 0, 3, 1), Entry(200, 0, 1, 0, 2, 0)});
    Visible(300, 40, 77);
    int32_t model = 5;
    int32_t npc = 5;
    EXPECT_EQ(m_team.GetMemberByIdx(0, &model, &npc), 1); // 200
    // Member 200 has no visible NPC, so the model is worked out from profession 2 and sex 0: 2 * 2
    // + 0 + 1 = 5. The NPC index is then -1.
    EXPECT_EQ(model, 2 * 2 + 0 + 1);
    EXPECT_EQ(npc, -1);
    EXPECT_EQ(m_team.GetMemberByIdx(1, &model, &npc), 1); // 300
    // Member 300 is visible, so the NPC's template 77 replaces the worked-out model.
    EXPECT_EQ(model, 77);
    EXPECT_EQ(npc, 40);
    // The own record counts too, so indexes 0 to 2 exist and 3 is the first one past the end. A
    // failed call still writes both outputs, 0 and -1, over the values of the call before.
    EXPECT_EQ(m_team.GetMemberByIdx(3, &model, &npc), 0);
    EXPECT_EQ(model, 0);
    EXPECT_EQ(npc, -1);
    EXPECT_EQ(m_team.GetMemberByIdx(-1, &model, &npc), 0);

    // Leaving drops every record, the own one included, and sets the player's team id back to 0.
    m_team.OnExit();
    EXPECT_EQ(m_team.GetMemberCount(), 0);
    EXPECT_EQ(m_team.GetOwnRole(), 0);
    EXPECT_EQ(m_teamPlayers.teamId, 0u);
}

TEST_F(SClientTeamMgrTest, ThreeHertzStepRefreshesVisibleMembersFromTheirNpcs)
{
    EnterClientMap(2, 4); // an instance: channel 0
    JoinTeam(5, 0, 1, {Entry(300, 0, 1), Entry(200, 0, 1)});
    TTeamNpc& npc = Visible(300, 40);
    npc.level = 44;
    m_teamNpcs.npcs[40].mapIndex = m_modules.GetMapSet().GetClientMapIndex();
    m_journal.clear();
    m_team.TimeTrigger3FPS();
    // Member 200 has no visible NPC, so the step skips it and raises no event.
    EXPECT_EQ(m_journal, (Lines{"OnUpdateMember m300"}));
    EXPECT_EQ(m_team.FindMember(300)->Level, 44);
    EXPECT_EQ(m_team.FindMember(300)->MapId, 2);
    EXPECT_EQ(m_team.FindMember(300)->MapChnl, 0);
    // Takes the NPC's slot, 40, while the event carries the player id that belongs to it, 300.
    m_team.NtyMembLeave(40);
    EXPECT_EQ(m_journal.back(), "OnMembLeave 300");
}

TEST_F(SClientTeamMgrTest, SearchResultsReachTheScripts)
{
    TMsg info(95, 6);
    // 0xFE reaches the script as -2, so the first byte is read as signed. 70000 does not fit in 16
    // bits and shows that the next value is read in full.
    info.U8(0xFE).U32(70000).U8(3).Text("hello", 64).U8(1).U8(2).U8(3);
    TMsg search(95, 7);
    // 0x21 is split into halves with the low one first, so the event gets 1, then 2, then the
    // number of entries. The player search below does the same: 0x12 becomes 2, then 1.
    search.U8(0x21).Fill(78 * 2);
    TMsg players(95, 9);
    players.U8(0x12).Fill(76);
    TMsg special(95, 11);
    // The leading 1 is the number of entries. One entry takes 109 bytes: 4 for the id, 35 and 64
    // for the names, two single bytes and 4 for the last value.
    special.U8(1).U32(42).Text("Cap", 35).Text("Team", 64).U8(9).U8(3).U32(12);
    m_journal.clear();
    Send(info);
    Send(search);
    Send(players);
    Send(special);
    EXPECT_EQ(m_journal,
              (Lines{"OnInfoEdited -2 70000 3 hello 1 2 3", "OnSearchRet 1 2 2",
                     "OnSearchPlayerRet 2 1 1", "OnSpcTeamSearchRet [42/Cap/Team/9/3/12]"}));
}

// Each list reader takes whole entries only: a trailing entry one byte short is no entry,
// whether it follows whole ones or stands where the last whole one would (every message in a
// block of exactly its size).
TEST_F(SClientTeamMgrTest, ListReadersTakeWholeEntriesOnly)
{
    using Bytes = std::vector<uint8_t>;
    // Cuts off the two leading bytes that a TMsg starts with, leaving the bare entry to be
    // appended to another message.
    const auto bytesOf = [](const TMsg& msg)
    { return Bytes(msg.Bytes().begin() + 2, msg.Bytes().end()); };
    // A reader's fixed part, two entries of equal size and the events expected when both entries
    // are read or just the first. The special search's head claims three entries, more than are
    // ever sent whole, so there the bytes present have to set the limit. Captains stand first
    // already, so the reordering does not disturb the comparison.
    const struct
    {
        const char* name;
        TMsg head;
        Bytes first;
        Bytes second;
        Lines two;
        Lines one;
    } cases[] = {
        {"search",
         TMsg(95, 7).U8(0x21),
         Bytes(78, 1),
         Bytes(78, 2),
         {"OnSearchRet 1 2 2"},
         {"OnSearchRet 1 2 1"}},
        {"detail",
         TMsg(95, 8).Fill(68).U8(4),
         bytesOf(TMsg(0, 0).Text("cap", 35).U8(3).U8(0x52)),
         bytesOf(TMsg(0, 0).Text("a", 35).U8(1).U8(0x31)),
         {"OnSearchDetailRet 4 [cap:1,a:0]"},
         {"OnSearchDetailRet 4 [cap:1]"}},
        {"players",
         TMsg(95, 9).U8(0x12),
         Bytes(76, 1),
         Bytes(76, 2),
         {"OnSearchPlayerRet 2 1 2"},
         {"OnSearchPlayerRet 2 1 1"}},
        {"member info",
         TMsg(95, 10).Fill(5),
         bytesOf(TMsg(0, 0).U32(8).U8(2)),
         bytesOf(TMsg(0, 0).U32(7).U8(1)),
         {"OnSearchTeamMemInfo [8:1,7:0]"},
         {"OnSearchTeamMemInfo [8:1]"}},
        {"special",
         TMsg(95, 11).U8(3),
         bytesOf(TMsg(0, 0).U32(42).Text("Cap", 35).Text("Team", 64).U8(9).U8(3).U32(12)),
         bytesOf(TMsg(0, 0).U32(43).Text("Two", 35).Text("Pair", 64).U8(8).U8(2).U32(11)),
         {"OnSpcTeamSearchRet [42/Cap/Team/9/3/12,43/Two/Pair/8/2/11]"},
         {"OnSpcTeamSearchRet [42/Cap/Team/9/3/12]"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto send = [&](const Bytes& tail)
        {
            // A copy, as appending changes the message and the head is needed again for the next
            // tail.
            TMsg msg = c.head;
            for (const uint8_t b : tail)
                msg.U8(b);
            m_journal.clear();
            Send(msg);
            return m_journal;
        };
        Bytes whole = c.first;
        whole.insert(whole.end(), c.second.begin(), c.second.end());
        EXPECT_EQ(send(whole), c.two);
        Bytes partial = whole;
        // Adds the second entry again without its last byte. With the 5-byte member info entries
        // the tail is 5 + 5 + 4 bytes, and the last four are to be left out.
        partial.insert(partial.end(), c.second.begin(), c.second.end() - 1);
        EXPECT_EQ(send(partial), c.two);
        Bytes oneShort = whole;
        // Here the second entry itself lacks a byte, 5 + 4 for member info, so one entry remains.
        oneShort.pop_back();
        EXPECT_EQ(send(oneShort), c.one);
    }
}

// The own team message takes whole member entries only.
TEST_F(SClientTeamMgrTest, OwnTeamTakesWholeMemberEntriesOnly)
{
    const TMsg second = Entry(200, 0, 2);
    // The own NPC is set up by hand because JoinTeam appends whole entries and could not send the
    // cut one.
    m_teamPlayers.npc = OWN_NPC;
    m_teamNpcs.team[OWN_NPC].name = "Self";
    m_teamNpcs.Add(OWN_NPC);
    TMsg msg(95, 1);
    msg.U32(77).U8(1 << 4).U8(0x35).U8(1).U8(0);
    for (size_t i = 2; i < Entry(300, 0, 1).Size(); ++i)
        msg.U8(Entry(300, 0, 1).Bytes()[i]);
    // The second entry one byte short.
    for (size_t i = 2; i + 1 < second.Size(); ++i)
        msg.U8(second.Bytes()[i]);
    Send(msg);
    // The cut entry raises nothing, while the entry before it is kept and the join still
    // completes.
    EXPECT_EQ(m_journal, (Lines{"OnBigTeamAddMember m1000", "OnAddMember m300",
                                "OnBigTeamAddMember m300", "OnJoin 77"}));
    EXPECT_EQ(m_team.FindMember(200), nullptr);
}

TEST_F(SClientTeamMgrTest, MalformedMessagesAreIgnoredOrClamped)
{
    JoinTeam(5, 0, 1, {});
    m_journal.clear();
    // A count of 200 with one entry present: one table.
    TMsg special(95, 11);
    special.U8(200).U32(42).Text("Cap", 35).Text("Team", 64).U8(9).U8(3).U32(12);
    Send(special);
    EXPECT_EQ(m_journal, (Lines{"OnSpcTeamSearchRet [42/Cap/Team/9/3/12]"}));
    m_journal.clear();
    // Shorter than each sub-code's fixed part, unknown sub-codes, one byte.
    const std::pair<uint8_t, size_t> shortOnes[] = {{0, 45}, {1, 9},  {2, 36}, {5, 6},  {6, 74},
                                                    {7, 2},  {8, 40}, {9, 2},  {10, 6}, {11, 2}};
    for (const auto& s : shortOnes)
        Send(TMsg(95, s.first).Fill(s.second - 2, 1));
    Send(TMsg(95, 12).Fill(100));
    Send(TMsg(95, 255).Fill(100));
    // Built without TMsg, which starts with two bytes. A message of one byte has no sub-code to
    // read.
    std::vector<uint8_t> one{95};
    m_team.OnMsg(one.data(), 1);
    EXPECT_TRUE(m_journal.empty());
    // More search entries than the capacity: the surplus is dropped; partial entries too.
    m_journal.clear();
    // Forty whole entries and 10 spare bytes; 32 reach the script.
    Send(TMsg(95, 7).U8(0).Fill(78 * 40 + 10));
    EXPECT_EQ(m_journal, (Lines{"OnSearchRet 0 0 32"}));
    // Unterminated texts are cut inside the record.
    TMsg info(95, 6);
    // The field is filled to its last byte with no terminator. The record keeps 63 characters and
    // ends the text itself, and the 1 2 3 behind the field are still read from their proper
    // places.
    info.U8(0).U32(0).U8(0).Fill(64, 'x').U8(1).U8(2).U8(3);
    m_journal.clear();
    Send(info);
    ASSERT_EQ(m_journal.size(), 1u);
    EXPECT_EQ(m_journal[0], "OnInfoEdited 0 0 0 " + std::string(63, 'x') + " 1 2 3");
}
} // namespace
