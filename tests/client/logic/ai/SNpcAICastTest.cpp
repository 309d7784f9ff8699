#include "client/logic/ai/SNpcAI.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpcAIServices.h"
#include "tests/client/logic/combat/TSkillBench.h"

namespace
{
// The cast action of an NPC with an AI of type 3 that holds skill 1 (aimed at a target NPC,
// nothing to pay), with a target NPC beside it. The AI is stepped alone.
class SNpcAICastTest : public TSkillBench
{
protected:
    void SetUp() override
    {
        TSkillBench::SetUp();
        // The real AI in place of the recording fake the NPC bench installed.
        SLogicEnv::Get().npcAIServices = &SNpcAIServices::Get();
        Script().Record("NpcAi");
        WriteNpcTemplates({{{"npcta_type", "1"}, {"npcta_aitype", "3"}}, {{"npcta_type", "1"}}});
        WriteTemplates(std::vector<TMapRow>{TMapRow()});
        WriteSkills({Cells{}});
        WriteStrings();
        StartSet(5);
        Maps().UseNavigation();
        m_map = Maps().LoadMap(1);
        ASSERT_NE(m_map, nullptr);
        Script().Remove("G_NpcSet.LoadLevelAttrCircle");
        Script().Remove("G_NpcSet.LoadLevelAttr");
        ASSERT_EQ(Mgr().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Mgr());
        ASSERT_EQ(Mgr().AllocateAttr(4), 1);
        m_caster = Npc(Enter(1, {1000, 1000, 0}));
        m_target = Npc(Enter(2, {1200, 1000, 0}));
        ASSERT_EQ(List(m_caster->GetPoolIndex()).AddSkill(1, 1), 1);
        Journal().Clear();
    }

    SNpcAI& AI() { return m_caster->GetAICtrl(); }

    void Second()
    {
        for (int32_t i = 0; i < 20; ++i)
            AI().Tick();
    }

    SNpc* m_caster = nullptr;
    SNpc* m_target = nullptr;
};

TEST_F(SNpcAICastTest, ACastThatCannotBeActedKeepsItsActionAndIsTriedAgain)
{
    // Not interruptible: the NPC cannot act a skill now.
    m_caster->GetAction().SetInterruptible(0);
    AI().ActionCastSkill(m_target, 1, 0, 40);
    ASSERT_EQ(AI().GetActionKind(), SNpcAI::AIACT_CASTSKILL);
    EXPECT_EQ(AI().GetActionState().param, 1);
    EXPECT_EQ(AI().GetActionState().values[0], 0);
    EXPECT_EQ(AI().GetActionState().values[1], 40);
    EXPECT_EQ(m_caster->GetTargetNpc(), m_target);
    for (int32_t i = 0; i < 3; ++i)
    {
        Second();
        EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_CASTSKILL);
        EXPECT_EQ(AI().GetActionState().castStarted, 0u);
    }
    EXPECT_EQ(m_caster->GetAction().GetCurCastSkillID(), 0);
    // Free again, a cast the skill's data does not let start keeps the action as well.
    m_caster->GetAction().SetInterruptible(1);
    Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_CASTSKILL);
}

TEST_F(SNpcAICastTest, SkillsOutOfRangeOrNotHeldChangeNothing)
{
    m_caster->GetAction().SetInterruptible(0);
    AI().ActionCastSkill(m_target, 1, 1, 100);
    for (uint32_t skill : {4001u, 2u, 0u})
    {
        AI().ActionCastSkill(m_target, skill, 0, 0);
        EXPECT_EQ(AI().GetActionState().param, 1) << skill;
        EXPECT_EQ(AI().GetActionState().values[0], 1) << skill;
    }
    EXPECT_EQ(AI().CastAtTarget(4001, m_target, 3, 0, 100), 0);
    EXPECT_EQ(AI().CastAtTarget(1, nullptr, 3, 0, 100), 0);
}

TEST_F(SNpcAICastTest, ACastWithoutItsTargetStops)
{
    m_caster->GetAction().SetInterruptible(0);
    AI().ActionCastSkill(m_target, 1, 1, 100);
    Set().RemoveScriptNpc(m_target->GetPoolIndex());
    Second();
    EXPECT_EQ(AI().GetActionKind(), SNpcAI::AIACT_NONE);
}

} // namespace
