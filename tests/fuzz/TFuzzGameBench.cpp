#include "tests/fuzz/TFuzzGameBench.h"

#include <memory>

#include "client/logic/combat/SMissleSet.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/npc/SNpcAIServices.h"
#include "client/logic/world/SMapSet.h"
#include "tests/client/logic/combat/TStatusBench.h"

namespace
{
// The table writers of the skill and status benches.
struct TCombatTables : TStatusBench
{
    using TSkillBench::WriteSkills;
    using TSkillBench::WriteStrings;
    using TStatusBench::Cells;
    using TStatusBench::WriteStatuses;
};

// The module ids that connect elsewhere or end the game: the account notice
// and the server exchange.
constexpr uint8_t ACCOUNT_ID = 10;
constexpr uint8_t EXCHANGE_ID = 11;
constexpr uint8_t FIRST_ID = 4;
constexpr uint8_t LAST_ID = 100;
constexpr int32_t CLIENT_MAP = 1;
} // namespace

bool TFuzzGameBench::Routes(uint8_t id)
{
    return id >= FIRST_ID && id <= LAST_ID && id != ACCOUNT_ID && id != EXCHANGE_ID;
}

void TFuzzGameBench::WriteTables()
{
    WriteNpcTemplates({{{"npcta_name", "hero"}, {"npcta_type", "0"}},
                       {{"npcta_name", "smith"},
                        {"npcta_type", "2"},
                        {"npcta_radius", "300"},
                        {"npcta_dlgstyle", "0"}},
                       {{"npcta_name", "wolf"}, {"npcta_type", "1"}}});
    TMapRow field;
    field.width = 4 * SLMap::CELL_SIZE;
    field.height = 4 * SLMap::CELL_SIZE;
    WriteTemplates({field, field});
    TCombatTables::WriteSkills({{{"skill_attr_target", "3"}}});
    TCombatTables::WriteStrings();
    TCombatTables::WriteStatuses({{}});
    // The modules' own scripts are the bench's recorders: their files stay empty.
    for (const char* script : {"scripts/player/tvk_preload_c.lua", "scripts/userfunc/preload_c.lua",
                               "scripts/map/tvk_mapset.lua", "scripts/task/preload_c.lua"})
        WriteGameFile(script, "\n");
    WriteScripts(3);
    WriteIni("./settings/npc/npccfg.ini", "NpcCommonVar",
             {{"npc_max_ai_num", "1"}, {"npc_relax_interval", "3000"}});
}

int32_t TFuzzGameBench::StartModules()
{
    SClientModules& modules = Net().Modules();
    // The registration order, as the client starts them; the login stays out.
    IClientLogicModule* const order[] = {
        &modules.GetSkillMgr(),      &modules.GetStatusMgr(), &modules.GetUserFuncMgr(),
        &modules.GetObjSet(),        &modules.GetMapSet(),    &modules.GetNpcSet(),
        &modules.GetMissleSet(),     &modules.GetPlayerSet(), &modules.GetPlayerCtrMgr(),
        &modules.GetTeamMgr(),       &modules.GetMailMgr(),   &modules.GetAuctionMgr(),
        &modules.GetRankingMgr(),    &modules.GetTaskMgr(),   &modules.GetIBShop(),
        &modules.GetDynamicDataMgr()};
    int32_t result = 1;
    for (IClientLogicModule* module : order)
    {
        if (module->Init())
            m_started.push_back(module);
        else
            result = 0;
    }
    return result;
}

int32_t TFuzzGameBench::Open()
{
    SetUp();
    if (HasFatalFailure())
        return 0;
    m_pools = true;
    if (!SPlayerSet::InitPool() || !SSkillMgr::InitPool() || !SStatusMgr::InitPool() ||
        !SMissleSet::InitPool())
        return 0;
    // The real modules stand where the bench put its fakes.
    Fakes().players.reset();
    Fakes().control.reset();
    Fakes().missiles.reset();
    SNpcAIServices::Install();
    m_core.emplace(&Journal());
    Script().DeclareTypes({"SStatusMgr", "SObjSet", "SMapSet", "SClientTeamMgr", "SClientMailMgr",
                           "SClientAuctionMgr", "SClientRankingMgr", "STaskMgr", "SClientIBShop",
                           "SUserFuncMgr", "SDynamicDataMgr"});
    WriteTables();
    LoadTables();
    if (HasFatalFailure())
        return 0;
    Script().Returns("G_NpcSet.ScriptInit", "1");
    Script().Remove("G_NpcSet.LoadLevelAttrCircle");
    Script().Remove("G_NpcSet.LoadLevelAttr");
    if (!StartModules())
        return 0;
    SMapSet* maps = SGetMapSet();
    if (maps == nullptr)
        return 0;
    maps->ExportReloadClient(CLIENT_MAP, 0, 0, 0);
    return maps->GetClientMap() != nullptr ? 1 : 0;
}

void TFuzzGameBench::Close()
{
    for (auto module = m_started.rbegin(); module != m_started.rend(); ++module)
        (*module)->UnInit();
    m_started.clear();
    m_core.reset();
    if (m_pools)
        SPlayerSet::UnInitPool();
    TearDown();
    if (m_pools)
    {
        SSkillMgr::UnInitPool();
        SStatusMgr::UnInitPool();
        SMissleSet::UnInitPool();
    }
    m_pools = false;
}

int32_t TFuzzGameBench::Deliver(const uint8_t* message, uint32_t length)
{
    // Dispatch writes into the message; the copy ends where the message does.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[length == 0 ? 1 : length]);
    std::copy(message, message + length, copy.get());
    return Net().Comm().Dispatch(copy.get(), length);
}

void TFuzzGameBench::Frames(uint32_t count)
{
    Clock().Advance(count * TBenchClock::FRAME_MS);
}
