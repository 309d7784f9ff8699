/*
 * Runs short Lua snippets against the script binding of SNpc and compares what the script gets
 * with what the C++ object holds. The fixture writes the settings tables and one animation file,
 * starts the NPC set from two template rows, enters an NPC of template 1 and publishes it as the
 * Lua global npc. From there Run executes statements, Eval turns an expression into text and
 * ErrorOf returns the message of a failing call. Many checks write on one side and read on the
 * other, so a script name bound to the wrong member shows up as a wrong value. The files have to
 * be on disk before Start, which is why they are written first.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/combat/SDmgPreData.h"
#include "client/logic/npc/SNpc.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/logic/actor/TSctBuilder.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TNpcSurfaceNames.h"

// The NPC's identity, state and action methods, run on NPCs of the real NPC
// set: template 1 a normal NPC scaled by row 1 of the scale table (1500),
// template 2 a normal NPC without a scale; figure 1 can revive.
namespace
{
class NpcBindingTest : public TActorBindingTest
{
protected:
    void SetUp() override
    {
        TActorBindingTest::SetUp();
        TWriteTabTable("settings/npc/npcscale.txt", {"npc_scale_type", "npc_scale_val"},
                       {{"1", "1500"}});
        WriteFigures();
        // The rows become templates 1 and 2 in this order. The second has no npcta_rpscale, so its
        // NPCs report a scale of 1000 where those of the first report 1500.
        Start({{{"npcta_type", "1"}, {"npcta_rpscale", "1"}}, {{"npcta_type", "1"}}});
        m_npc = Enter(1);
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests may
        // use m_npc without checking it.
        ASSERT_NE(m_npc, nullptr);
        PushNpc("npc", m_npc);
    }

    // Figure 1 has the stand and revive animations, 10 frames each.
    static void WriteFigures()
    {
        // Row n holds the name "ani" plus n, so an animation's id can be read from its name. The
        // animations built below use the same rule: REVIVE_ANI becomes "ani16" and must stay below
        // ANI_NONE to have a row.
        std::vector<std::vector<std::string>> names;
        for (int32_t id = 0; id < SNpcAction::ANI_NONE; ++id)
            names.push_back({"ani" + std::to_string(id)});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, names);
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                       {{"1", "full"}});
        std::vector<std::string> animations;
        for (int32_t id : {0, REVIVE_ANI})
        {
            TSct::Payload payload;
            payload.frameCount = 10;
            animations.push_back(
                TSct::Animation("ani" + std::to_string(id), TSct::PayloadBytes(2, payload)));
        }
        // An ofstream does not create missing directories; without this the file would silently
        // not be written.
        std::filesystem::create_directories("settings/npc/motion");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before Start runs.
        std::ofstream("settings/npc/motion/full.sct", std::ios::binary | std::ios::trunc)
            << TSct::File(2, {TSct::Group("body", animations)});
    }

    static constexpr int32_t REVIVE_ANI = 16;
    // Belongs to the NPC set; the fixture must not delete it.
    SNpc* m_npc = nullptr;
};

TEST_F(NpcBindingTest, ClassHoldsEveryMethodOfTheNpc)
{
    const std::vector<std::string> names = TNpcAllNames();
    EXPECT_EQ(TNpcCoreNames().size(), 140u);
    EXPECT_EQ(TNpcCombatAttrNames().size(), 73u);
    EXPECT_EQ(TNpcClientNames().size(), 90u);
    // The set drops repeated names: the three lists hold 140 + 73 + 90 = 303 entries, but 297
    // distinct names are expected. Adding a method changes the size of its list, and this total
    // too if the name is new.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 297u);
    TExpectClassSurface(L, "SNpc", names);
    // Registered without constructors or a collector: scripts neither make nor free NPCs.
    EXPECT_EQ(Eval("rawget(SNpc, 'new')"), "nil");
    // rawget skips metatables, so this looks at entries of the SNpc table itself; a member
    // inherited from a base class would not be found.
    EXPECT_EQ(Eval("rawget(SNpc, 'delete')"), "nil");
}

TEST_F(NpcBindingTest, TypeTestsMatchExactlyTheirType)
{
    struct Case
    {
        int32_t type;
        const char* expected; // IsPlayer IsNormal IsDialoger IsCreature
    };
    // Type 7 is none of the four tested kinds, so all four questions answer 0.
    const std::vector<Case> cases{{0, "1000"}, {1, "0100"}, {2, "0010"}, {3, "0001"}, {7, "0000"}};
    for (const Case& c : cases)
    {
        m_npc->SetKind(c.type);
        // The answers are joined into one text, such as "0010" for type 2. This needs numbers: Lua
        // raises an error when a boolean is concatenated.
        EXPECT_EQ(Eval("npc:IsPlayer() .. npc:IsNormal() .. npc:IsDialoger() .. npc:IsCreature()"),
                  c.expected)
            << c.type;
        EXPECT_EQ(Eval("npc:GetType()"), std::to_string(c.type));
    }
    // IsDead hands back the stored state, so 2 stays 2, while IsAlive reduces it to 1 for state 0
    // and 0 for the others.
    for (uint32_t dead : {0u, 1u, 2u})
    {
        m_npc->SetCombatUnitDead(dead, 0);
        EXPECT_EQ(Eval("npc:IsDead()"), std::to_string(dead));
        EXPECT_EQ(Eval("npc:IsAlive()"), dead == 0 ? "1" : "0");
    }
}

TEST_F(NpcBindingTest, ExportPosIsANewVectorOwnedByLua)
{
    m_npc->SetPos(1200, 2300, 40);
    Run("a = npc:GetExportPos() b = npc:GetExportPos()");
    // rawequal compares identity and ignores any __eq metamethod, so two vectors with equal
    // coordinates still count as different objects.
    EXPECT_EQ(Eval("rawequal(a, b)"), "false");
    EXPECT_EQ(Eval("tolua.type(a)"), "SLogicVector");
    EXPECT_EQ(Eval("a.X .. ',' .. a.Y .. ',' .. a.Z"), "1200,2300,40");
    // Writing to the script's copy must leave the NPC where it is.
    Run("a.X = 5");
    EXPECT_EQ(m_npc->GetPosition().x, 1200);
    EXPECT_EQ(Eval("npc:GetPosX() .. ',' .. npc:GetPosY() .. ',' .. npc:GetPosZ()"),
              "1200,2300,40");
    // Both copies go with their Lua values (the address sanitizer sees a double or missing free).
    Run("a = nil b = nil collectgarbage('collect')");
    m_npc->Turn(30000, SNpc::ROT_CHG_SYNC, 1, 1, 0);
    // The expected number is read from the NPC after the turn, so the check holds whatever
    // direction Turn settles on.
    EXPECT_EQ(Eval("npc:GetExportDir()"), std::to_string(m_npc->GetDirection()));
    EXPECT_EQ(Eval("npc:GetExportDir() == npc:GetDir()"), "true");
}

TEST_F(NpcBindingTest, TextsStopAtTheirFieldSizes)
{
    const std::string forty(40, 'n');
    // Each text is longer than its field and is cut instead of refused: 40 characters come back as
    // 31, and 300 as 255.
    Run("npc:SetName('" + forty + "') npc:SetAppendName('" + forty + "') npc:SetMasterName('" +
        forty + "') npc:SetDescribe(string.rep('d', 300))");
    EXPECT_EQ(Eval("#npc:GetName() .. ',' .. #npc:GetAppendName() .. ',' .. #npc:GetMasterName()"),
              "31,31,31");
    EXPECT_EQ(Eval("#npc:GetDescribe()"), "255");
}

TEST_F(NpcBindingTest, NilNpcArgumentsAndTheTurnToCheck)
{
    EXPECT_EQ(Eval("npc:IsInRange(nil, 5)"), "0");
    // The comparison is made inside Lua because 2^63, printed with Lua's default number format,
    // could lose digits. With no NPC to measure to, the answer is this huge distance, so a "nearer
    // than" test fails.
    EXPECT_EQ(Eval("npc:DistanceSquareTo(nil) == 2^63"), "true");
    const int32_t direction = m_npc->GetDirection();
    // Unlike the two calls above, TurnTo treats nil as an error, and it must raise it before the
    // direction changes.
    const std::string error = ErrorOf("npc:TurnTo(nil)");
    EXPECT_NE(error.find("error in function 'TurnTo'."), std::string::npos) << error;
    EXPECT_EQ(m_npc->GetDirection(), direction);
    // A vector names the point; the NPC turns toward it.
    Run("npc:TurnTo(SLogicVector(1000, 9000, 0))");
    EXPECT_NE(m_npc->GetDirection(), direction);
}

TEST_F(NpcBindingTest, ScaleSlowDownAndFilterDataAreTheScriptsOwn)
{
    EXPECT_EQ(Eval("npc:GetScaleP()"), "1500");
    // A script value replaces the template's scale until 0 takes it away again: 1500, then 800,
    // then back to 1500. The plain NPC falls back to 1000 in the same way.
    Run("npc:SetScaleP(800)");
    EXPECT_EQ(Eval("npc:GetScaleP()"), "800");
    Run("npc:SetScaleP(0)");
    EXPECT_EQ(Eval("npc:GetScaleP()"), "1500");
    PushNpc("plain", Enter(2));
    Run("plain:SetScaleP(700) plain:SetScaleP(0)");
    EXPECT_EQ(Eval("plain:GetScaleP()"), "1000");

    EXPECT_EQ(Eval("npc:IsSlowdown()"), "0");
    // Without an argument the call counts as one step, since a single -1 undoes it.
    Run("npc:ModSlowDown()");
    EXPECT_EQ(Eval("npc:IsSlowdown()"), "1");
    Run("npc:ModSlowDown(-1)");
    EXPECT_EQ(Eval("npc:IsSlowdown()"), "0");

    // The NPC keeps the address of this local and no copy, so the record has to outlive its use.
    // Setting nil at the end clears the pointer before the local goes out of scope.
    SDmgPreData record;
    SToluaPushUserType(L, &record, "SDmgPreData"); // record
    lua_setglobal(L, "record");                    //
    Run("npc:SetCurSkillFilterData(record)");
    EXPECT_EQ(m_npc->GetCurSkillFilterData(), &record);
    // Pushing the same address again yields the same Lua value, so scripts can compare records by
    // identity.
    EXPECT_EQ(Eval("rawequal(npc:GetCurSkillFilterData(), record)"), "true");
    Run("npc:SetCurSkillFilterData(nil)");
    EXPECT_EQ(Eval("npc:GetCurSkillFilterData()"), "nil");
}

TEST_F(NpcBindingTest, ActionSpeedStaysApartFromColourAndCombatAction)
{
    Run("npc:SetActAccPercent(150)");
    EXPECT_EQ(Eval("npc:GetActAccPercent()"), "150");
    Run("npc:SetCombatAction(9) npc:SetColor(4)");
    EXPECT_EQ(Eval("npc:GetActAccPercent()"), "150");
    EXPECT_EQ(Eval("npc:GetColor()"), "4");
    // The combat action lives in sync state 7, away from the action speed, which is still 150
    // after both setters.
    EXPECT_EQ(m_npc->GetSyncState(7), 9u);
    Run("npc:ModActAccPercent(-30)");
    // The change is added to the current value: 150 - 30 = 120.
    EXPECT_EQ(Eval("npc:GetActAccPercent()"), "120");
    m_npc->SetSyncState(3, 77);
    EXPECT_EQ(Eval("npc:GetCurResId()"), "77");
}

TEST_F(NpcBindingTest, ReviveHoldsTheActionUntilForceInterrupt)
{
    // Sync state 3 is what GetCurResId reads; 1 selects the figure that WriteFigures gave a revive
    // animation.
    m_npc->SetSyncState(3, 1);
    EXPECT_EQ(Eval("npc:IsReviving() .. npc:IsActionBusy()"), "00");
    Run("npc:ForceRevive()");
    EXPECT_EQ(Eval("npc:IsReviving() .. npc:IsActionBusy()"), "11");
    Run("npc:ForceInterrupt()");
    // The first digit is IsReviving, the second IsActionBusy. The interrupt frees the action, but
    // the NPC still counts as reviving.
    EXPECT_EQ(Eval("npc:IsReviving() .. npc:IsActionBusy()"), "10");
}

TEST_F(NpcBindingTest, FigureReadsOnlyTheFourParts)
{
    for (int32_t part = 0; part < 4; ++part)
        m_npc->ChgFigure(part, 10 + part);
    EXPECT_EQ(Eval("npc:GetFigure(0) .. ',' .. npc:GetFigure(3)"), "10,13");
    // 4 and -1 lie just outside the parts 0 to 3; they answer 0 instead of reading a neighbouring
    // value.
    EXPECT_EQ(Eval("npc:GetFigure(4) .. ',' .. npc:GetFigure(-1)"), "0,0");
}

TEST_F(NpcBindingTest, LifeChangesIgnoreTheirUnusedArguments)
{
    SNpc* other = Enter(2);
    PushNpc("other", other);
    m_npc->SetLifeUpLimit(SCompoundVar::compound_base_idx, 1000);
    m_npc->SetLife(1000);
    // Ten percent of 1000 is taken, which leaves 900. Life and its limit are both 1000, so the
    // result does not tell which of them the percentage is based on.
    Run("npc:ComModLife(2, -10, other, 2, 3)");
    const int32_t first = m_npc->GetLife();
    EXPECT_EQ(first, 900);
    m_npc->SetLife(1000);
    Run("npc:ComModLife(2, -10, nil, 9, 9)");
    EXPECT_EQ(m_npc->GetLife(), first);
    // nil is accepted in place of the other NPC, but a number is not; the call fails before life
    // is touched.
    const std::string error = ErrorOf("npc:ComModLife(2, -10, 1)");
    EXPECT_NE(error.find("error in function 'ComModLife'."), std::string::npos) << error;
    EXPECT_EQ(m_npc->GetLife(), first);

    m_npc->SetLife(1000);
    Run("npc:CombatModLifeP(-10, other, 0, 1, 0, 2)");
    // The result is recorded and compared with that of the second call, so the check is about the
    // last argument, 2 or 77, making no difference.
    const int32_t byPercent = m_npc->GetLife();
    m_npc->SetLife(1000);
    Run("npc:CombatModLifeP(-10, other, 0, 1, 0, 77)");
    EXPECT_EQ(m_npc->GetLife(), byPercent);
    // Mana has no maximum: the five numbers are taken and nothing changes.
    const int32_t mana = m_npc->GetManaValue();
    Run("npc:CombatModManaV(5, other, 1, 2, 3) npc:CombatModManaP(5)");
    EXPECT_EQ(m_npc->GetManaValue(), mana);
}

TEST_F(NpcBindingTest, ScriptValuesAndRenamedAccessors)
{
    m_npc->SetPlayerRoleId(4242);
    EXPECT_EQ(Eval("npc:GetPlayerID()"), "4242");
    EXPECT_EQ(Eval("npc:GetID()"), std::to_string(m_npc->GetSerial()));
    EXPECT_EQ(Eval("npc:GetIndex()"), std::to_string(m_npc->GetPoolIndex()));
    // Numbers outside the target type are clamped: 3e10 becomes the int32 maximum here, and below
    // -1 becomes 0 and 5e9 the uint32 maximum. A bare C++ cast of such a double would be
    // undefined.
    Run("npc:SetTotalCombatValue(321) npc:SetRank(3e10) npc:MarkCombatUse(6)");
    EXPECT_EQ(Eval("npc:GetTotalCombatVal() .. ',' .. npc:GetRank()"), "321,2147483647");
    EXPECT_EQ(m_npc->CombatUse(), 6u);
    Run("npc:SetUserId(-1)");
    EXPECT_EQ(Eval("npc:GetUserId()"), "0");
    Run("npc:SetUserId(5e9)");
    EXPECT_EQ(Eval("npc:GetUserId()"), "4294967295");
    Run("npc:SetEnableTurn(0)");
    EXPECT_EQ(Eval("npc:IsEnableTurn()"), "0");
    EXPECT_EQ(m_npc->CanTurnNow(), 0u);
    EXPECT_EQ(Eval("npc:IsEnableResPause()"), "0");
    Run("npc:EnableResPause(1) npc:EnableResPause(1)");
    EXPECT_EQ(Eval("npc:IsEnableResPause()"), "1");
    // Three disables follow two enables, so a counter allowed to run below zero would be noticed
    // here.
    Run("npc:EnableResPause(0) npc:EnableResPause(0) npc:EnableResPause(0)");
    EXPECT_EQ(Eval("npc:IsEnableResPause()"), "0");
    EXPECT_EQ(Eval("npc:IsCombating()"), "0");
    EXPECT_EQ(Eval("npc:GetCurCombatUnit()"), "nil");
    EXPECT_EQ(Eval("tolua.type(npc:GetAICtrl())"), "SNpcAI");
    EXPECT_EQ(Eval("npc:IsHaveStatusGroup(3)"), "0");
    EXPECT_EQ(Eval("npc:IsGamerType()"), "0");
}

TEST_F(NpcBindingTest, ArgumentErrorsNameTheLuaFunction)
{
    // The colon call already passes npc as self, so the 1 is one argument too many, and the
    // message says that nothing was expected there.
    std::string error = ErrorOf("npc:GetID(1)");
    EXPECT_NE(error.find("error in function 'GetID'."), std::string::npos) << error;
    EXPECT_NE(error.find("'[no object]' expected"), std::string::npos) << error;
    // The dot call passes nil as self, which gets a different message from a wrong ordinary
    // argument.
    error = ErrorOf("SNpc.GetID(nil)");
    EXPECT_NE(error.find("invalid 'self' in function 'GetID'"), std::string::npos) << error;
    error = ErrorOf("SNpc.GetType(nil)");
    EXPECT_NE(error.find("invalid 'self' in function 'GetType'"), std::string::npos) << error;
    // The second registration of a name falls back to the first, which names the same function.
    error = ErrorOf("npc:IsGamerType('x')");
    EXPECT_NE(error.find("error in function 'IsGamerType'."), std::string::npos) << error;
    error = ErrorOf("npc:SetVip()");
    EXPECT_NE(error.find("error in function 'SetVip'."), std::string::npos) << error;
}
} // namespace
