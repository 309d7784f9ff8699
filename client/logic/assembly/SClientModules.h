#pragma once

#include "client/logic/combat/SMissleSet.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/core/SLogicModuleList.h"
#include "client/logic/core/SUserFuncMgr.h"
#include "client/logic/data/SDynamicDataMgr.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/movie/SMovieDialogMgr.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/npc/SClientDialogMgr.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayerSet.h"
#include "client/logic/task/STaskMgr.h"
#include "client/logic/world/SClientAuctionMgr.h"
#include "client/logic/world/SClientIBShop.h"
#include "client/logic/world/SClientMailMgr.h"
#include "client/logic/world/SClientRankingMgr.h"
#include "client/logic/world/SClientTeamMgr.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SObjSet.h"

/// The container of the game logic's modules: the modules are its members,
/// constructed in the order they are declared, and it registers them in its
/// list and message table in the order of their Init, UnInit and OnExit (see
/// SLogicModuleList). Adding a module: declare the member at its place in the
/// construction order and add its Register line at its place in the
/// constructor, with its message ids. Logic thread only.
class SClientModules : public SLogicModuleList
{
public:
    /// Constructs the modules and registers them.
    SClientModules();
    /// Removes the services of the modules that are still installed.
    ~SClientModules() override;

    /// The login module.
    SClientLoginMgr& GetLoginMgr() { return m_loginMgr; }
    /// The map module.
    SMapSet& GetMapSet() { return m_mapSet; }
    /// The NPC module.
    SNpcSet& GetNpcSet() { return m_npcSet; }
    /// The skill module.
    SSkillMgr& GetSkillMgr() { return m_skillMgr; }
    /// The status module.
    SStatusMgr& GetStatusMgr() { return m_statusMgr; }
    /// The missile module.
    SMissleSet& GetMissleSet() { return m_missleSet; }
    /// The dialogue module.
    SClientDialogMgr& GetDialogMgr() { return m_dialogMgr; }
    /// The world-object module.
    SObjSet& GetObjSet() { return m_objSet; }
    /// The players' module.
    SPlayerSet& GetPlayerSet() { return m_playerSet; }
    /// The player-control module.
    SClientPlayerCtrMgr& GetPlayerCtrMgr() { return m_playerCtrMgr; }
    /// The task module.
    STaskMgr& GetTaskMgr() { return m_taskMgr; }
    /// The team module.
    SClientTeamMgr& GetTeamMgr() { return m_teamMgr; }
    /// The mail module.
    SClientMailMgr& GetMailMgr() { return m_mailMgr; }
    /// The auction module.
    SClientAuctionMgr& GetAuctionMgr() { return m_auctionMgr; }
    /// The user-function module.
    SUserFuncMgr& GetUserFuncMgr() { return m_userFuncMgr; }
    /// The dynamic data module.
    SDynamicDataMgr& GetDynamicDataMgr() { return m_dynamicDataMgr; }
    /// The ranking module.
    SClientRankingMgr& GetRankingMgr() { return m_rankingMgr; }
    /// The item-bill shop module.
    SClientIBShop& GetIBShop() { return m_ibShop; }
    /// The cut-scene module.
    SMovieSceneMgr& GetMovieSceneMgr() { return m_movieSceneMgr; }
    /// The movie-dialogue module.
    SMovieDialogMgr& GetMovieDialogMgr() { return m_movieDialogMgr; }

protected:
    /// Installs what the module serves once its Init succeeded (SClientServices).
    void OnModuleInit(IClientLogicModule* module, int32_t result) override;
    /// Removes what the module serves.
    void OnModuleUnInit(IClientLogicModule* module) override;

private:
    // The modules in construction order; destruction runs backwards.
    SClientLoginMgr m_loginMgr;
    SMapSet m_mapSet;
    SNpcSet m_npcSet;
    SSkillMgr m_skillMgr;
    SStatusMgr m_statusMgr;
    SMissleSet m_missleSet;
    SClientDialogMgr m_dialogMgr;
    SObjSet m_objSet;
    SPlayerSet m_playerSet;
    SClientPlayerCtrMgr m_playerCtrMgr;
    STaskMgr m_taskMgr;
    SClientTeamMgr m_teamMgr;
    SClientMailMgr m_mailMgr;
    SClientAuctionMgr m_auctionMgr;
    SClientRankingMgr m_rankingMgr;
    SMovieSceneMgr m_movieSceneMgr;
    SClientIBShop m_ibShop;
    SMovieDialogMgr m_movieDialogMgr;
    SUserFuncMgr m_userFuncMgr;
    SDynamicDataMgr m_dynamicDataMgr;
};
