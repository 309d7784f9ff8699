/*
 * Drives the script-side NPC set by running Lua snippets and comparing their results with the
 * native set behind the same binding. Each test starts from three templates that the fixture
 * builds anew, and the template table is also published as the script global templates. State
 * passes both ways: scripts leave values in Lua globals that later snippets read, while native
 * calls prepare or inspect NPCs directly. Side effects are read from a shared journal, and taking
 * or clearing it marks the point from which the next comparison counts, so the order of those
 * calls matters.
 */
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/scriptapi/TActorBindingTest.h"

// The NPC module through its global NpcSet and the template table, on the
// real NPC set: templates 1 and 2 are normal NPCs, template 3 a creature
// whose drop cells are numbered by their column.
namespace
{
const std::vector<std::string>& SetNames()
{
    // RmvGroup stands here twice because the list follows the binding's rows, not its distinct
    // names. That is why the surface test expects 61 entries but only 60 different ones; dropping
    // the repeat breaks both counts.
    static const std::vector<std::string> names{"ReloadScripts",
                                                "GetNpcName",
                                                "GetNpcDlgId",
                                                "GetNpcDlgContent",
                                                "GetNpcDlgSound",
                                                "GetDescNpc",
                                                "FindNpcByID",
                                                "FindNpcByName",
                                                "FindNpcByTemplateID",
                                                "FindNpcByIndex",
                                                "GetModParam",
                                                "GetCompParam",
                                                "GetCount",
                                                "ChkCombatCfgs",
                                                "GetNpcTasks",
                                                "GetNpcMapId",
                                                "RequireRPID",
                                                "AbandonRPID",
                                                "GetClientModelID",
                                                "SwitchRPByPlayerID",
                                                "SwitchRPByPlayerName",
                                                "SwitchRPByProfAndHeadFigure",
                                                "SwitchRPByNpcTemplateID",
                                                "ProcessNpcName",
                                                "ProcessNpcAppName",
                                                "ProcessNpcDesc",
                                                "ProcessNpcSynvValBuff",
                                                "IsNpcAutoLsVisible",
                                                "IsNpcCate",
                                                "FindPlayerNpc",
                                                "VisibleForAllPlayer",
                                                "RmvGroup",
                                                "GetVisibleForOtherPlayers",
                                                "CreateModelNpc",
                                                "DestroyModelNpc",
                                                "GetModelNpc",
                                                "GetIBTryModelNpc",
                                                "InitModel",
                                                "UnitModel",
                                                "Destroy",
                                                "DestroyAllExceptClient",
                                                "SummonFollowCreature",
                                                "Create",
                                                "BeginLocalPlayerNpcIter",
                                                "NextLocalPlayerNpcIter",
                                                "RmvGroup",
                                                "SetVisibleForOtherPlayers",
                                                "ClientCreateNpc",
                                                "ClientDestroyNpc",
                                                "ClientScriptCreateNpc",
                                                "ClientScriptDestoryNpc",
                                                "Add",
                                                "OnLocalInfoLoaded",
                                                "FindAudioAfNpc",
                                                "GetMoneyDropWeight",
                                                "GetTemplateInt",
                                                "GetTemplateStr",
                                                "GetTemplateSkillId",
                                                "AllocateAttr",
                                                "InitNpcCompoundValNum",
                                                "GetNpcCompoundValNum"};
    return names;
}

// Template 3's drop cells hold their own column number; the money-drop weight is 288.
std::map<std::string, std::string> DropTemplate()
{
    std::map<std::string, std::string> cells{{"npcta_type", "3"},
                                             {"npcta_moneydrop_weight", "288"}};
    // Three groups of four slots give keys npcta_drop_00 to npcta_drop_23. Group 2, slot 3 holds
    // 276 + 4 * 2 + 3 = 287, one below the money-drop weight. Since a cell's value equals its
    // column, a wrong column calculation shows up as a wrong number rather than as a plausible
    // one.
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 4; ++j)
            cells["npcta_drop_" + std::to_string(i) + std::to_string(j)] =
                std::to_string(276 + 4 * i + j);
    return cells;
}

// Fixture that gives each test its own templates, plus a way to compare journals of two creations
// that got different pool indices.
class NpcSetBindingTest : public TActorBindingTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the steps below use the Lua state and the bench it
        // prepares.
        TActorBindingTest::SetUp();
        // Templates are numbered from 1 in the order given here, so the smith is 1, the guard 2
        // and the drop creature 3. The tests use these numbers literally, and reordering the rows
        // would change what they mean.
        Start({{{"npcta_type", "1"}, {"npcta_name", "smith"}},
               {{"npcta_type", "1"}, {"npcta_name", "guard"}},
               DropTemplate()});
        // lua_setglobal pops the pushed object, so the stack is left as it was found.
        SToluaPushUserType(L, SGetNpcTemplateSet(), "SNpcTemplateSet"); // templates
        lua_setglobal(L, "templates");                                  //
    }

    // The journal since the last take, with the pool index `index` written as "new".
    std::vector<std::string> TakeNamingNew(int32_t index)
    {
        // A new NPC's pool index depends on which slot is free, so raw journals of two equal
        // creations differ in that number alone. Replacing it by a fixed word makes them
        // comparable line by line.
        const std::string own = "SNpc#" + std::to_string(index);
        std::vector<std::string> lines = Journal().Take();
        for (std::string& line : lines)
        {
            // The search resumes one character further on after a skip as well as after a
            // replacement, so a line that names the NPC several times is rewritten throughout and
            // the loop still ends.
            for (size_t at = line.find(own); at != std::string::npos; at = line.find(own, at + 1))
            {
                const size_t end = at + own.size();
                // A digit right after the match means a longer index: with index 1, "SNpc#12" is
                // another NPC and must keep its name. The cast to unsigned char is needed because
                // isdigit is undefined for negative char values.
                if (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
                    continue;
                line.replace(at, own.size(), "SNpc#new");
            }
            // Seam calls name the NPC by its pool index first.
            const std::string first = "(" + std::to_string(index) + ",";
            // The comma in the pattern keeps index 1 from matching "(12,". Only the first such
            // place in a line is replaced, so an equal number opening a later bracket stays as it
            // is.
            if (line.find(first) != std::string::npos)
                line.replace(line.find(first), first.size(), "(new,");
        }
        return lines;
    }
};

// Checks the names a script can reach against the expected lists, and that the global and its
// class agree.
TEST_F(NpcSetBindingTest, TheModuleIsTheGlobalNpcSetWithEveryMethod)
{
    EXPECT_EQ(Eval("tolua.type(NpcSet)"), "SNpcSet");
    EXPECT_EQ(SetNames().size(), 61u);
    EXPECT_EQ(std::set<std::string>(SetNames().begin(), SetNames().end()).size(), 60u);
    TExpectClassSurface(L, "SNpcSet", SetNames());
    TExpectClassSurface(L, "SNpcTemplateSet", {"GetDropId"});
    // Neither is made nor freed by scripts; the template table answers its base's readers.
    EXPECT_EQ(Eval("rawget(SNpcSet, 'new') == nil and rawget(SNpcSet, 'delete') == nil"), "true");
    EXPECT_EQ(Eval("rawget(SNpcTemplateSet, 'new') == nil and "
                   "rawget(SNpcTemplateSet, 'delete') == nil"),
              "true");
    // The base's reader counts rows from 0, so row 1 is template 2, the guard. GetTemplateStr,
    // used further down, takes the template number itself and finds the same name with 2.
    EXPECT_EQ(Eval("templates:GetRowNum() .. ',' .. templates:GetStr(1, 2)"), "3,guard");
}

// The column comes out as 276 + 4 * group + slot, and a template or column outside the table
// answers -1. Neither group nor slot is limited by itself, so several pairs can lead to the same
// cell.
TEST_F(NpcSetBindingTest, DropIdsReadTheDropColumnsByGroupAndSlot)
{
    struct Case
    {
        const char* call;
        const char* value;
    };
    // The refused columns work out as follows: slot -277 gives 276 - 277 = -1, before the first
    // column, and group 4 gives 276 + 16 = 292, past the last one. In the final row 4 *
    // -2147483648 wraps to 0, which leaves 276 - 2147483648, again negative. Templates 0 and 4 lie
    // on either side of the three rows.
    const Case cases[] = {
        {"templates:GetDropId(3, 0, 0)", "276"},
        {"templates:GetDropId(3, 2, 3)", "287"},
        // Group 3 is the column after the last drop cell: the money-drop weight.
        {"templates:GetDropId(3, 3, 0)", "288"},
        {"NpcSet:GetMoneyDropWeight(3)", "288"},
        // Slots run on into the next group.
        {"templates:GetDropId(3, 0, 4)", "280"},
        {"templates:GetDropId(3, 1, 0)", "280"},
        {"templates:GetDropId(0, 0, 0)", "-1"},
        {"templates:GetDropId(4, 0, 0)", "-1"},
        {"templates:GetDropId(3, 0, -277)", "-1"},
        {"templates:GetDropId(3, 4, 0)", "-1"},
        // The column wraps in 32 bits instead of overflowing: 276 + 4 * 1073741824 = 276.
        {"templates:GetDropId(3, 1073741824, 0)", "276"},
        {"templates:GetDropId(3, -2147483648, -2147483648)", "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.call), c.value) << c.call;
    // A missing slot is an argument error carrying the method's name, unlike an out-of-range slot,
    // which yields -1.
    const std::string error = ErrorOf("templates:GetDropId(3, 0)");
    EXPECT_NE(error.find("error in function 'GetDropId'."), std::string::npos) << error;
}

TEST_F(NpcSetBindingTest, ParameterBlocksAreTheSetsOwnAndClearedOnEachRequest)
{
    Run("mod = NpcSet:GetModParam() comp = NpcSet:GetCompParam()");
    EXPECT_EQ(Eval("tolua.type(mod)"), "SNpcAttrParam");
    EXPECT_EQ(Eval("rawequal(mod, comp)"), "false");
    // Both pointers are fetched before anything is written, because asking for a block clears it.
    // The checks below read through these kept pointers for the same reason: another request would
    // wipe the very values under test.
    SNpcAttrParam* mod = Set().GetModParam();
    SNpcAttrParam* comp = Set().GetCompParam();
    mod->values[0] = 5;
    mod->values[27] = 6;
    comp->values[3] = 7;
    // The same object comes back with its contents reset, so a script that still holds the earlier
    // result sees its values vanish too. Values must be filled in after the request and used
    // before the next one.
    Run("again = NpcSet:GetModParam()");
    EXPECT_EQ(Eval("rawequal(mod, again)"), "true");
    EXPECT_EQ(mod->values[0], 0);
    EXPECT_EQ(mod->values[27], 0);
    // Only the block asked for is cleared.
    EXPECT_EQ(comp->values[3], 7);
    Run("NpcSet:GetCompParam()");
    EXPECT_EQ(comp->values[3], 0);
}

TEST_F(NpcSetBindingTest, ModelSlotsStayWithinTheFiveSlots)
{
    // The slot comes first and the template second. Slot 3 doubles as the one GetIBTryModelNpc
    // reads, so filling or emptying it changes what both getters answer.
    Run("NpcSet:InitModel(3, 2)");
    EXPECT_EQ(Eval("NpcSet:GetModelNpc(3):GetTemplateId()"), "2");
    EXPECT_EQ(Eval("rawequal(NpcSet:GetIBTryModelNpc(), NpcSet:GetModelNpc(3))"), "true");
    EXPECT_EQ(Eval("NpcSet:GetModelNpc(0)"), "nil");
    // Counted after slot 3 is filled, so that its own NPC cannot hide one taken by the refused
    // calls.
    const int32_t active = Set().GetActiveCount();
    Journal().Clear();
    // Outside slots 0 to 4: nothing read, nothing written, no NPC taken from the pool.
    Run("NpcSet:InitModel(7, 1) NpcSet:InitModel(-1, 1) NpcSet:UnitModel(9)");
    EXPECT_TRUE(Journal().Take().empty());
    // The last value is one more than the largest signed 32-bit number, so the range check has to
    // hold for arguments that do not fit the slot type as well.
    for (const char* slot : {"5", "7", "-1", "2147483648"})
        EXPECT_EQ(Eval(std::string("NpcSet:GetModelNpc(") + slot + ")"), "nil") << slot;
    EXPECT_EQ(Set().GetActiveCount(), active);
    Run("NpcSet:UnitModel(3)");
    EXPECT_EQ(Eval("NpcSet:GetIBTryModelNpc()"), "nil");
}

TEST_F(NpcSetBindingTest, VisibilityOfOtherPlayersIsRecordedOrApplied)
{
    // The NPCs' models are the real representation's, over units that journal their shows.
    TNpcRepresentUnits units(&Journal());
    // The units are set up before either NPC enters, so the models have them to show and hide. The
    // two NPCs differ only in template and in the candidate mark given below, and the second
    // serves as the control.
    SNpc* other = Enter(1);
    SNpc* plain = Enter(2);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(plain, nullptr);
    m_head.hideCandidates.insert(other->GetPoolIndex());
    // This call merely stores the number: no unit is touched, even though a hide candidate is
    // present. Applying a visibility is the separate job of VisibleForAllPlayer.
    Run("NpcSet:SetVisibleForOtherPlayers(0)");
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(Eval("NpcSet:GetVisibleForOtherPlayers()"), "0");
    Journal().Clear();
    Run("NpcSet:VisibleForAllPlayer(0)");
    // The hide candidate's model alone is hidden by its vote 2, both units over 1250 ms.
    const SNpcRepresent& model = other->GetRepresent();
    EXPECT_EQ(Journal().Take(),
              (std::vector<std::string>{
                  "Unit.ShowHide(" + std::to_string(model.GetMainUnit()) + ", 0, 0, 1250)",
                  "Unit.ShowHide(" + std::to_string(model.GetSecondUnit()) + ", 0, 0, 1250)"}));
    // Vote 2 at 0 is what hides the model; the NPC that is no candidate keeps the vote at 1.
    // Checking both shows that the call picks its targets instead of changing everyone.
    EXPECT_EQ(model.GetVote(2), 0);
    EXPECT_EQ(plain->GetRepresent().GetVote(2), 1);
    Run("NpcSet:SetVisibleForOtherPlayers(1)");
    EXPECT_EQ(Eval("NpcSet:GetVisibleForOtherPlayers()"), "1");
    // The stored value is a full unsigned 32-bit number, not a yes or no: all ones come back as
    // 4294967295, not as 1 or -1.
    Run("NpcSet:SetVisibleForOtherPlayers(4294967295)");
    EXPECT_EQ(Eval("NpcSet:GetVisibleForOtherPlayers()"), "4294967295");
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(NpcSetBindingTest, CreateHandsTheSixNumbersOnWithAModel)
{
    // The level group reaches the level attributes' script; the sixth number changes nothing.
    Run("index = NpcSet:Create(1, 7, 9)");
    const int32_t first = std::stoi(Eval("index"));
    // Stops here on a refused creation, since -1 would then be used as a pool index in the names
    // searched for.
    ASSERT_GE(first, 0);
    // This journal is the reference for the creations below. Taking it also empties the journal,
    // so each later take holds one creation only.
    const std::vector<std::string> fromScript = TakeNamingNew(first);
    EXPECT_NE(
        std::find(fromScript.begin(), fromScript.end(), "G_NpcSet:LoadLevelAttr(SNpc#new, 9)"),
        fromScript.end())
        << ::testing::PrintToString(fromScript);
    Run("other = NpcSet:Create(1, 7, 9, 0, 0, 55)");
    EXPECT_EQ(TakeNamingNew(std::stoi(Eval("other"))), fromScript);
    // The native call passes its last argument as 1, which asks for a model. Equal journals show
    // that the script form, which has no such argument, asks for one too.
    const int32_t direct = Set().Create(1, 7, 9, 0, 0, 0, 1);
    EXPECT_EQ(TakeNamingNew(direct), fromScript);
    // Without a model the same creation reads differently: the script's has one.
    EXPECT_NE(TakeNamingNew(Set().Create(1, 7, 9, 0, 0, 0, 0)), fromScript);

    EXPECT_EQ(Eval("NpcSet:FindNpcByIndex(index):GetLevel()"), "7");
    // The fifth number becomes the NPC's ID: 777 goes in and GetID returns it.
    Run("serial = NpcSet:FindNpcByIndex(NpcSet:Create(2, 1, 0, 0, 777)):GetID()");
    EXPECT_EQ(Eval("serial"), "777");
    // Template numbers just outside 1 to 3 yield -1 without a script error, whereas leaving out
    // the level is an error.
    EXPECT_EQ(Eval("NpcSet:Create(4, 1) .. ',' .. NpcSet:Create(0, 1)"), "-1,-1");
    const std::string error = ErrorOf("NpcSet:Create(1)");
    EXPECT_NE(error.find("error in function 'Create'."), std::string::npos) << error;
}

TEST_F(NpcSetBindingTest, AddEntersACreatedNpcIntoTheSetAndTheMap)
{
    // Taken before the creation, so the difference of one covers Create and Add together.
    const int32_t count = Set().GetActiveCount();
    Run("index = NpcSet:Create(2, 1) added = NpcSet:Add(index, " +
        std::to_string(m_map->GetIndex()) + ", 1100, 2200, 0)");
    EXPECT_EQ(Eval("added"), "1");
    EXPECT_EQ(Eval("NpcSet:GetCount()"), std::to_string(count + 1));
    EXPECT_EQ(Eval("NpcSet:FindNpcByIndex(index):GetPosX() .. ',' .. "
                   "NpcSet:FindNpcByIndex(index):GetPosY()"),
              "1100,2200");
    // The ID lookup must return the very same Lua object as the index lookup, not merely an equal
    // one. Scripts can therefore compare NPC handles directly.
    EXPECT_EQ(Eval("rawequal(NpcSet:FindNpcByID(NpcSet:FindNpcByIndex(index):GetID()), "
                   "NpcSet:FindNpcByIndex(index))"),
              "true");
    // A slot without a created NPC enters nothing.
    EXPECT_EQ(Eval("NpcSet:Add(-1, 0, 0, 0, 0)"), "0");
    EXPECT_EQ(Eval("NpcSet:GetCount()"), std::to_string(count + 1));
}

TEST_F(NpcSetBindingTest, FindersAnswerNilForWhatIsMissing)
{
    SNpc* npc = Enter(2);
    ASSERT_NE(npc, nullptr);
    PushNpc("npc", npc);
    EXPECT_EQ(Eval("rawequal(NpcSet:FindNpcByName('guard'), npc)"), "true");
    EXPECT_EQ(Eval("rawequal(NpcSet:FindNpcByTemplateID(2), npc)"), "true");
    // A failed search hands nil to the script and raises no error, also when the name or the
    // master NPC is itself nil. Template 3 exists but has no NPC in the set, so its lookup is nil
    // as well.
    for (const char* call :
         {"NpcSet:FindNpcByName(nil)", "NpcSet:FindNpcByName('nobody')",
          "NpcSet:FindNpcByTemplateID(3)", "NpcSet:FindNpcByID(0)", "NpcSet:FindNpcByIndex(-1)",
          "NpcSet:FindPlayerNpc(5)", "NpcSet:GetDescNpc(9)", "NpcSet:FindAudioAfNpc()",
          "NpcSet:SummonFollowCreature(1, nil)"})
        EXPECT_EQ(Eval(call), "nil") << call;
    EXPECT_EQ(Eval("NpcSet:GetNpcName(1) .. ',' .. NpcSet:GetTemplateStr(2, 2)"), "smith,guard");
    // Column 288 is the money-drop weight, whose value equals its column. An unknown template
    // gives an empty name rather than nil, otherwise the concatenation would fail.
    EXPECT_EQ(Eval("NpcSet:GetTemplateInt(3, 288) .. ',' .. NpcSet:GetNpcName(9)"), "288,");
}

TEST_F(NpcSetBindingTest, PlayerIteratorStaysAtItsEndUntilBegunAgain)
{
    SNpc* a = Enter(1);
    SNpc* b = Enter(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The iterator visits what is registered under a player ID, so entering the two NPCs is not
    // enough; each ID has to be tied to its pool index first.
    Set().InsertPlayerId(11, a->GetPoolIndex());
    Set().InsertPlayerId(12, b->GetPoolIndex());
    PushNpc("a", a);
    PushNpc("b", b);
    Run("NpcSet:BeginLocalPlayerNpcIter() first = NpcSet:NextLocalPlayerNpcIter() "
        "second = NpcSet:NextLocalPlayerNpcIter()");
    EXPECT_EQ(Eval("rawequal(first, a) and rawequal(second, b)"), "true");
    // Asked twice on purpose: a step past the end must neither wrap to the first NPC nor run
    // further. Only a new Begin restarts the walk.
    EXPECT_EQ(Eval("NpcSet:NextLocalPlayerNpcIter()"), "nil");
    EXPECT_EQ(Eval("NpcSet:NextLocalPlayerNpcIter()"), "nil");
    Run("NpcSet:BeginLocalPlayerNpcIter()");
    EXPECT_EQ(Eval("rawequal(NpcSet:NextLocalPlayerNpcIter(), a)"), "true");
    EXPECT_EQ(Eval("rawequal(NpcSet:FindPlayerNpc(12), b)"), "true");
}

TEST_F(NpcSetBindingTest, NoOpRowsChangeNothingAndRmvGroupFallsBackToItsFirstRow)
{
    SNpc* npc = Enter(1);
    ASSERT_NE(npc, nullptr);
    const int32_t count = Set().GetActiveCount();
    Run("NpcSet:ChkCombatCfgs() NpcSet:GetNpcTasks('task', 3) NpcSet:GetNpcTasks(nil, 0)");
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(Set().GetActiveCount(), count);

    // A wrong type, a missing argument and a table all end in the same error under the method's
    // name, whichever of the two rows turned them down.
    for (const char* call : {"NpcSet:RmvGroup(1, 2)", "NpcSet:RmvGroup()", "NpcSet:RmvGroup({})"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function 'RmvGroup'."), std::string::npos)
            << call << ": " << error;
    }
    // An NPC of the named spawn group goes; the others stay.
    const int32_t grouped = Set().CreateNpcInMap(2, 1, m_map->GetIndex(), {1500, 2500, 0}, 0, 0, 0,
                                                 0, "wolves", 0, 0, 0, 1);
    // Without a valid index the later check for a vanished NPC would pass for the wrong reason.
    ASSERT_GE(grouped, 0);
    // An unknown group, nil and an empty name are accepted and remove nothing. The empty name
    // matters because the first NPC was entered without a group and must not count as a member of
    // one.
    Run("NpcSet:RmvGroup('sheep') NpcSet:RmvGroup(nil) NpcSet:RmvGroup('')");
    EXPECT_EQ(Set().GetActiveCount(), count + 1);
    Run("NpcSet:RmvGroup('wolves')");
    EXPECT_EQ(Set().GetActiveCount(), count);
    EXPECT_EQ(Npc(grouped), nullptr);
    EXPECT_NE(Npc(npc->GetPoolIndex()), nullptr);
}

TEST_F(NpcSetBindingTest, StaticOperationsAreReachedThroughTheObject)
{
    // The counts are the pool's and outlive the test: only refused changes are made here.
    EXPECT_EQ(Eval("NpcSet:InitNpcCompoundValNum(0) .. ',' .. NpcSet:GetNpcCompoundValNum()"),
              "0," + std::to_string(SNpcSet::GetNpcCompoundValNum()));
    EXPECT_EQ(Eval("NpcSet:AllocateAttr(0)"), "1");
    EXPECT_EQ(Eval("NpcSet:ReloadScripts()"), "1");
    // Passing the class table as self fails the type check: even operations that need no instance
    // data want the actual object, as in NpcSet:ReloadScripts().
    const std::string error = ErrorOf("SNpcSet.ReloadScripts(SNpcSet)");
    EXPECT_NE(error.find("error in function 'ReloadScripts'."), std::string::npos) << error;
}
} // namespace
