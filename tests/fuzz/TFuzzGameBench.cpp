#include "tests/fuzz/TFuzzGameBench.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SMissleSet.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SSkillPool.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/npc/SNpcAIServices.h"
#include "client/logic/world/SMapSet.h"
#include "engine/script/IScriptEnv.h"
#include "tests/client/logic/combat/TStatusBench.h"
#include "tests/fuzz/TFuzzTarget.h"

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
// The login's answers come first.
constexpr uint8_t FIRST_ID = 3;
constexpr uint8_t LAST_ID = 100;
constexpr int32_t CLIENT_MAP = 1;
constexpr const char* PLAYER_ACCOUNT = "sample";
// The bytes of a record's head: the frames to run first and the message's length.
constexpr size_t RECORD_HEAD = 3;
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

int32_t TFuzzGameBench::StartPools()
{
    m_pools = true;
    if (!m_skillPoolKept)
    {
        if (!SSkillMgr::InitPool())
            return 0;
        m_untouchedSkillBytes = SSkillPool::Get().GetMemUsed();
    }
    m_skillPoolKept = false;
    return SPlayerSet::InitPool() && SStatusMgr::InitPool() && SMissleSet::InitPool() ? 1 : 0;
}

void TFuzzGameBench::StopPools(bool keepUntouched)
{
    if (m_pools)
    {
        // A skill pool no run took a skill or an attribute block from is as it was started:
        // starting its 128,000 slots again would take most of a run's time.
        SSkillPool& skills = SSkillPool::Get();
        m_skillPoolKept = keepUntouched && skills.GetMemUsed() == m_untouchedSkillBytes &&
                          skills.GetAttrCount() == 0;
        if (!m_skillPoolKept)
            SSkillMgr::UnInitPool();
        SStatusMgr::UnInitPool();
        SMissleSet::UnInitPool();
    }
    m_pools = false;
}

int32_t TFuzzGameBench::StartModules()
{
    // The real modules stand where the bench put its fakes.
    Fakes().players.reset();
    Fakes().control.reset();
    Fakes().missiles.reset();
    SLogicEnv::Get().npcAIServices = &SNpcAIServices::Get();
    m_core.emplace(&Journal());
    Script().DeclareTypes({"SClientLoginMgr", "SStatusMgr", "SObjSet", "SMapSet", "SClientTeamMgr",
                           "SClientMailMgr", "SClientAuctionMgr", "SClientRankingMgr", "STaskMgr",
                           "SClientIBShop", "SUserFuncMgr", "SDynamicDataMgr"});
    Script().Returns("G_NpcSet.ScriptInit", "1");
    Script().Remove("G_NpcSet.LoadLevelAttrCircle");
    Script().Remove("G_NpcSet.LoadLevelAttr");
    SClientModules& modules = Net().Modules();
    // The registration order, as the client starts them.
    IClientLogicModule* const order[] = {
        &modules.GetLoginMgr(),     &modules.GetSkillMgr(),      &modules.GetStatusMgr(),
        &modules.GetUserFuncMgr(),  &modules.GetObjSet(),        &modules.GetMapSet(),
        &modules.GetNpcSet(),       &modules.GetMissleSet(),     &modules.GetPlayerSet(),
        &modules.GetPlayerCtrMgr(), &modules.GetTeamMgr(),       &modules.GetMailMgr(),
        &modules.GetAuctionMgr(),   &modules.GetRankingMgr(),    &modules.GetTaskMgr(),
        &modules.GetIBShop(),       &modules.GetDynamicDataMgr()};
    int32_t result = 1;
    for (IClientLogicModule* module : order)
    {
        // Each started module serves the others as in the client: the composition root installs
        // its services once its Init succeeded.
        const int32_t initResult = module->Init();
        SClientServices::InstallModuleServices(module, initResult);
        if (initResult)
            m_started.push_back(module);
        else
            result = 0;
    }
    if (result == 0)
        return 0;
    SMapSet* maps = SGetMapSet();
    if (maps == nullptr)
        return 0;
    maps->ExportReloadClient(CLIENT_MAP, 0, 0, 0);
    if (maps->GetClientMap() == nullptr)
        return 0;
    // The player asked to log in as "sample": the request went out over the connection and the
    // login waits for the server's answer.
    SClientLoginMgr& login = modules.GetLoginMgr();
    login.ResetAccount(PLAYER_ACCOUNT);
    login.SetLoginState(SClientLoginMgr::STATE_WAIT_LOGIN);
    m_roleChosen = false;
    return 1;
}

void TFuzzGameBench::ChooseListedRole()
{
    // The player enters the game with the first role of the first list the server shows.
    SClientLoginMgr& login = Net().Modules().GetLoginMgr();
    if (m_roleChosen || login.GetCurState() != SClientLoginMgr::STATE_ROLE_LIST ||
        login.GetRoleListSize() == 0)
        return;
    const SClientRoleInfo* role = login.GetRoleListById(0);
    if (role == nullptr || role->RoleName[0] == '\0')
        return;
    m_roleChosen = true;
    const std::string name = role->RoleName;
    login.SelectRole(name.c_str());
}

void TFuzzGameBench::StopModules()
{
    for (auto module = m_started.rbegin(); module != m_started.rend(); ++module)
    {
        (*module)->UnInit();
        SClientServices::UninstallModuleServices(*module);
    }
    m_started.clear();
    m_core.reset();
    if (m_pools)
        SPlayerSet::UnInitPool();
}

int32_t TFuzzGameBench::Open()
{
    SetUp();
    m_running = true;
    if (HasFatalFailure())
        return 0;
    Journal().SetIndexer("SPlayer",
                         [](void* player) { return static_cast<SPlayer*>(player)->GetIndex(); });
    if (!StartPools())
        return 0;
    WriteTables();
    LoadTables();
    if (HasFatalFailure())
        return 0;
    return StartModules();
}

void TFuzzGameBench::EndRun()
{
    if (!m_running)
        return;
    // Close's order, without the working folder and the tables.
    StopModules();
    TakeDownParts();
    StopPools(true);
    m_log.Clear();
    m_running = false;
    std::filesystem::current_path(m_oldCwd);
}

int32_t TFuzzGameBench::StartRun()
{
    if (m_running)
        return 0;
    std::filesystem::current_path(m_dir.Path());
    m_running = true;
    SetUpParts();
    if (HasFatalFailure() || !StartPools())
        return 0;
    return StartModules();
}

void TFuzzGameBench::Close()
{
    std::filesystem::current_path(m_dir.Path());
    if (m_running)
    {
        StopModules();
        TearDown();
        StopPools(false);
    }
    else
    {
        TWorldCfgFixture::TearDown();
        if (m_skillPoolKept)
            SSkillMgr::UnInitPool();
        m_skillPoolKept = false;
    }
    m_running = false;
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

void TFuzzGameBench::Play(const uint8_t* data, size_t size)
{
    IScriptEnv* env = ScriptEnv();
    const int32_t top = env->GetTop();
    size_t at = 0;
    while (size - at >= RECORD_HEAD)
    {
        const uint32_t frames = data[at];
        size_t length = data[at + 1] | (size_t(data[at + 2]) << 8);
        at += RECORD_HEAD;
        if (length > size - at)
            length = size - at;
        Frames(frames);
        if (length != 0 && Routes(data[at]))
        {
            const int32_t accepted = Deliver(data + at, static_cast<uint32_t>(length));
            TFUZZ_CHECK(accepted == 0 || accepted == 1);
            ChooseListedRole();
        }
        TFUZZ_CHECK(env->GetTop() == top);
        at += length;
    }
    Frames(1);
}

std::vector<std::string> TFuzzGameBench::TakeTranscript()
{
    std::vector<std::string> transcript = Journal().Take();
    for (std::string& request : Net().TakeRequests())
        transcript.push_back(std::move(request));
    transcript.push_back(m_log.GetString());
    m_log.Clear();
    return transcript;
}
