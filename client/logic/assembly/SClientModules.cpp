/*
 * Builds the game logic's module list and gives other code null-checked access to single modules.
 * The constructor registers the members with the message ids they handle, and the base class later
 * drives them in that order. Two hooks, for a module's Init and UnInit, hand it to
 * SClientServices, which installs or removes what it serves. The free functions start from one
 * shared pointer, SGetClientModules, and return null, or 0 for the login state, while no container
 * is set.
 */
#include "client/logic/assembly/SClientModules.h"

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SClientCoreValues.h"

namespace
{
// The modules without messages give an empty range.
constexpr int32_t NO_FIRST_ID = 0;
// No id is both at least 0 and at most -1, so such a module is listed without claiming a message.
constexpr int32_t NO_LAST_ID = -1;
// A module with a single message passes the same id as first and last, since both ends belong to
// the range.
constexpr int32_t MAP_MSG_ID = 102;
constexpr int32_t TASK_MSG_ID = 94;
constexpr int32_t TEAM_MSG_ID = 95;
constexpr int32_t MAIL_MSG_ID = 97;
constexpr int32_t AUCTION_MSG_ID = 98;
} // namespace

// The members are already constructed, in the order of their declaration, when this body runs. The
// registration order is a separate one: the map module is constructed second but registered sixth.
SClientModules::SClientModules()
{
    // The world the cut-scene modules reach is there before any module starts.
    SClientServices::InstallMovieWorld();
    // The registration order is the order of Init, UnInit and OnExit.
    Register(&m_loginMgr, 3, 3);
    Register(&m_skillMgr, SSkillMgr::MSG_FIRST, SSkillMgr::MSG_LAST);
    Register(&m_statusMgr, SStatusMgr::MSG_FIRST, SStatusMgr::MSG_LAST);
    Register(&m_userFuncMgr, NO_FIRST_ID, NO_LAST_ID);
    Register(&m_objSet, SObjSet::MSG_FIRST, SObjSet::MSG_LAST);
    Register(&m_mapSet, MAP_MSG_ID, MAP_MSG_ID);
    Register(&m_npcSet, SNpcSet::MSG_FIRST, SNpcSet::MSG_LAST);
    Register(&m_missleSet, NO_FIRST_ID, NO_LAST_ID);
    Register(&m_dialogMgr, NO_FIRST_ID, NO_LAST_ID);
    // Registered ahead of the player control, so the players' module is initialised before it and,
    // in the same order, also un-initialised before it.
    Register(&m_playerSet, SPlayerSet::MSG_FIRST, SPlayerSet::MSG_LAST);
    Register(&m_playerCtrMgr, NO_FIRST_ID, NO_LAST_ID);
    Register(&m_teamMgr, TEAM_MSG_ID, TEAM_MSG_ID);
    Register(&m_mailMgr, MAIL_MSG_ID, MAIL_MSG_ID);
    Register(&m_auctionMgr, AUCTION_MSG_ID, AUCTION_MSG_ID);
    Register(&m_rankingMgr, SClientRankingMgr::MSG_ID, SClientRankingMgr::MSG_ID);
    // The place in this list sets the start order and the id only the messages: task has a lower
    // id than team, mail and auction but starts after them.
    Register(&m_taskMgr, TASK_MSG_ID, TASK_MSG_ID);
    Register(&m_movieSceneMgr, NO_FIRST_ID, NO_LAST_ID);
    Register(&m_ibShop, SClientIBShop::MSG_ID, SClientIBShop::MSG_ID);
    Register(&m_movieDialogMgr, NO_FIRST_ID, NO_LAST_ID);
    Register(&m_dynamicDataMgr, NO_FIRST_ID, NO_LAST_ID);
}

// Runs before the members are destroyed, so the pointers below are still valid. A module that
// OnModuleUnInit has already handled comes by a second time, which UninstallModuleServices has to
// accept.
SClientModules::~SClientModules()
{
    // Only the members: a module registered from outside may be gone already.
    IClientLogicModule* const members[] = {
        &m_loginMgr,      &m_mapSet,    &m_npcSet,         &m_skillMgr,    &m_statusMgr,
        &m_missleSet,     &m_dialogMgr, &m_objSet,         &m_playerSet,   &m_playerCtrMgr,
        &m_taskMgr,       &m_teamMgr,   &m_mailMgr,        &m_auctionMgr,  &m_rankingMgr,
        &m_movieSceneMgr, &m_ibShop,    &m_movieDialogMgr, &m_userFuncMgr, &m_dynamicDataMgr};
    // The array is kept by hand: a new module member needs an entry here too, or its services stay
    // installed when its UnInit did not run.
    for (IClientLogicModule* module : members)
        SClientServices::UninstallModuleServices(module);
    // Undoes the constructor's first step, after the services of the modules are gone.
    SClientServices::UninstallMovieWorld();
}

void SClientModules::OnModuleInit(IClientLogicModule* module, int32_t result)
{
    // The result is passed on unfiltered, so what a failed Init means is decided in
    // InstallModuleServices.
    SClientServices::InstallModuleServices(module, result);
}

void SClientModules::OnModuleUnInit(IClientLogicModule* module)
{
    SClientServices::UninstallModuleServices(module);
}

SLogicModuleList* SGetLogicModuleList()
{
    return SGetClientModules();
}

// The pointer leads to a member of the container and dies with it, so fetch it again rather than
// keep it. The module getters below work the same way.
SClientLoginMgr* SGetLoginMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetLoginMgr() : nullptr;
}

// Gives 0 without a container, which the caller cannot tell from a login state of 0.
int32_t SGetLoginState()
{
    SClientLoginMgr* loginMgr = SGetLoginMgr();
    return loginMgr != nullptr ? loginMgr->GetCurState() : 0;
}

SMapSet* SGetMapSet()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetMapSet() : nullptr;
}

SNpcSet* SGetNpcSet()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetNpcSet() : nullptr;
}

SSkillMgr* SGetSkillMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetSkillMgr() : nullptr;
}

SStatusMgr* SGetStatusMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetStatusMgr() : nullptr;
}

SMissleSet* SGetMissleSet()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetMissleSet() : nullptr;
}

SObjSet* SGetObjSet()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetObjSet() : nullptr;
}

SClientTeamMgr* SGetTeamMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetTeamMgr() : nullptr;
}

// SClientLoginServices::GetClientValue relies on the null result to answer 0 while there is no
// container.
SPlayerSet* SGetPlayerSet()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetPlayerSet() : nullptr;
}

SUserFuncMgr* SGetUserFuncMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetUserFuncMgr() : nullptr;
}

SDynamicDataMgr* SGetDynamicDataMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetDynamicDataMgr() : nullptr;
}

SClientRankingMgr* SGetRankingMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetRankingMgr() : nullptr;
}

SClientIBShop* SGetIBShop()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetIBShop() : nullptr;
}

SClientPlayerCtrMgr* SGetPlayerCtrMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetPlayerCtrMgr() : nullptr;
}

STaskMgr* SGetTaskMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetTaskMgr() : nullptr;
}

// The login services treat null from here as no movie loaded and movie id 0.
SMovieSceneMgr* SGetMovieSceneMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetMovieSceneMgr() : nullptr;
}

SMovieDialogMgr* SGetMovieDialogMgr()
{
    SClientModules* modules = SGetClientModules();
    return modules != nullptr ? &modules->GetMovieDialogMgr() : nullptr;
}
