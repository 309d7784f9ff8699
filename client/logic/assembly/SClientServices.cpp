/*
 * Fills and clears the slots of the single SLogicEnv with process-wide service objects, the core
 * with its login services, and modules recognised by their type. Installing assigns a pointer;
 * removal goes mainly through UninstallIs and UninstallIf, which clear a slot only while it still
 * points at the object in question, so a replacement stays in place. The graphics adapter is the
 * one object owned here, and it has to leave the environment before it is destroyed. The closing
 * functions walk the environment's entries and report the slots that are still empty.
 */
#include "client/logic/assembly/SClientServices.h"

#include <memory>

#include "client/logic/assembly/SClientCore.h"
#include "client/logic/assembly/SLogicGraphic.h"
#include "client/logic/assembly/SMapCombatFactory.h"
#include "client/logic/assembly/SNpcPartFactory.h"
#include "client/logic/combat/SMissleSet.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/control/SClientLoginScreens.h"
#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/control/SMovieWorld.h"
#include "client/logic/core/IClientCoreServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/movie/IMovieDialogServices.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/SMovieDialogMgr.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/movie/SRepresentCameraServices.h"
#include "client/logic/movie/SRepresentScenceServices.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/logic/movie/SRepresentUnitServices.h"
#include "client/logic/npc/SNpcAIServices.h"
#include "client/logic/npc/SNpcCombatEFServices.h"
#include "client/logic/npc/SNpcHeadServices.h"
#include "client/logic/npc/SNpcRepresentServices.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/npc/SNpcSkillUseServices.h"
#include "client/logic/player/SNpcSetMsgs.h"
#include "client/logic/player/SPlayerSet.h"
#include "client/logic/world/SClientTeamMgr.h"

namespace
{
// The logic's graphics calls over the host's facade: made by InstallEngineSide, dropped by
// UninstallEngineSide. One at a time, since the facade's callbacks reach the one adapter.
std::unique_ptr<SLogicGraphic>& LogicGraphic()
{
    // The pointer is created empty on first use and handed out by reference, so the callers can
    // reset it. Empty means that no adapter is installed at the moment.
    static std::unique_ptr<SLogicGraphic> adapter;
    return adapter;
}

// Points `field` at `module` when it is a `Module`; 1 when it was one.
template <class Module, class Services>
int32_t InstallIf(IClientLogicModule* module, SLogicEnvSlot<Services>& field)
{
    // The cast is a run-time type test: a null module or one of another type gives null, and the
    // slot keeps what it held.
    Module* typed = dynamic_cast<Module*>(module);
    if (typed == nullptr)
        return 0;
    field = typed;
    return 1;
}

// Clears `field` when it points at `module`, a `Module`.
template <class Module, class Services>
void UninstallIf(IClientLogicModule* module, SLogicEnvSlot<Services>& field)
{
    Module* typed = dynamic_cast<Module*>(module);
    // The module is converted to Services before the comparison, because with several base classes
    // the same object can have a different address for each of them.
    if (typed != nullptr && field == static_cast<Services*>(typed))
        field = nullptr;
}

// Clears `field` when it points at `services`.
template <class Services, class Impl>
void UninstallIs(SLogicEnvSlot<Services>& field, Impl& services)
{
    // A slot that is empty or held by another implementation is left alone, so removing a service
    // twice changes nothing.
    if (field == static_cast<Services*>(&services))
        field = nullptr;
}
} // namespace

void SClientServices::InstallEngineSide(IGraphic* graphic)
{
    // An engine side from an earlier call is taken down first, so the old adapter has unhooked
    // itself from its facade before a new one is built. After this, a null `graphic` leaves the
    // adapter's slot unfilled while the three representation services are installed all the same.
    UninstallEngineSide();
    SLogicEnv& env = SLogicEnv::Get();
    if (graphic != nullptr)
    {
        LogicGraphic().reset(new SLogicGraphic(graphic));
        env.logicGraphic = LogicGraphic().get();
    }
    env.representUnitServices = &SRepresentUnitServices::Get();
    env.representCameraServices = &SRepresentCameraServices::Get();
    env.representScenceServices = &SRepresentScenceServices::Get();
}

void SClientServices::InstallNodeCallback()
{
    SRepresentUnit::InstallNodeCallback();
}

// The order runs from the users to what they use. The login scene gives up its units while the
// representation services and the adapter are still installed, then the services leave, then the
// node callback, and the adapter goes last.
void SClientServices::UninstallEngineSide()
{
    SLogicEnv& env = SLogicEnv::Get();
    // The login scene lives as long as the process; its role models must not keep units of a
    // layer that is gone.
    if (env.representUnitServices == &SRepresentUnitServices::Get())
        SGetLoginScence()->ReleaseUnits();
    UninstallIs(env.representScenceServices, SRepresentScenceServices::Get());
    UninstallIs(env.representCameraServices, SRepresentCameraServices::Get());
    UninstallIs(env.representUnitServices, SRepresentUnitServices::Get());
    // No adapter means no facade to unhook from and nothing to destroy. The first
    // InstallEngineSide of a run also takes this way out.
    if (LogicGraphic() == nullptr)
        return;
    SRepresentUnit::RemoveNodeCallback();
    // The slot is cleared before the reset, so the environment is not left pointing at a destroyed
    // adapter.
    UninstallIs(env.logicGraphic, *LogicGraphic());
    LogicGraphic().reset();
}

void SClientServices::InstallCoreServices(SClientCore* core)
{
    SLogicEnv& env = SLogicEnv::Get();
    env.clientCoreServices = core;
    // The login services are reached through the core and are held by it, so this slot must be
    // emptied before the core is destroyed. A null core empties all three slots.
    env.loginServices = core != nullptr ? &core->GetLoginServices() : nullptr;
    env.loginScreens = core != nullptr ? &SClientLoginScreens::Get() : nullptr;
}

void SClientServices::UninstallCoreServices(SClientCore* core)
{
    SLogicEnv& env = SLogicEnv::Get();
    if (core != nullptr && env.loginServices == &core->GetLoginServices())
        env.loginServices = nullptr;
    UninstallIs(env.loginScreens, SClientLoginScreens::Get());
    env.clientCoreServices = nullptr;
}

void SClientServices::InstallNpcParts()
{
    SLogicEnv& env = SLogicEnv::Get();
    env.npcPartFactory = &SNpcPartFactory::Get();
    env.npcSetMsgs = &SNpcSetMsgs::Get();
}

void SClientServices::UninstallNpcParts()
{
    SLogicEnv& env = SLogicEnv::Get();
    UninstallIs(env.npcSetMsgs, SNpcSetMsgs::Get());
    UninstallIs(env.npcPartFactory, SNpcPartFactory::Get());
}

void SClientServices::InstallMapCombat()
{
    SLogicEnv::Get().mapCombatFactory = &SMapCombatFactory::Get();
}

void SClientServices::UninstallMapCombat()
{
    UninstallIs(SLogicEnv::Get().mapCombatFactory, SMapCombatFactory::Get());
}

void SClientServices::InstallMovieWorld()
{
    SLogicEnv::Get().movieWorld = &SMovieWorld::Get();
}

void SClientServices::UninstallMovieWorld()
{
    UninstallIs(SLogicEnv::Get().movieWorld, SMovieWorld::Get());
}

void SClientServices::InstallNpcPoolServices()
{
    SLogicEnv& env = SLogicEnv::Get();
    env.npcServices = &SNpcServices::Get();
    env.npcSkillUseServices = &SNpcSkillUseServices::Get();
    env.npcAIServices = &SNpcAIServices::Get();
    env.npcRepresentServices = &SNpcRepresentServices::Get();
    // One instance serves both the head display and the task marks.
    env.npcHeadServices = &SNpcHeadServices::Get();
    env.npcTaskServices = &SNpcHeadServices::Get();
    // The result is not used here. When the parts cannot be prepared, their slot is simply not
    // filled, and an empty slot shows up in FindMissing and LogMissingRequired.
    InstallNpcCombatEF();
}

void SClientServices::UninstallNpcPoolServices()
{
    SLogicEnv& env = SLogicEnv::Get();
    UninstallIs(env.npcHeadServices, SNpcHeadServices::Get());
    UninstallIs(env.npcTaskServices, SNpcHeadServices::Get());
    UninstallIs(env.npcRepresentServices, SNpcRepresentServices::Get());
    UninstallNpcCombatEF();
    UninstallIs(env.npcAIServices, SNpcAIServices::Get());
    UninstallIs(env.npcSkillUseServices, SNpcSkillUseServices::Get());
    UninstallIs(env.npcServices, SNpcServices::Get());
}

int32_t SClientServices::InstallNpcCombatEF()
{
    // Prepare comes before the assignment, so the logic cannot reach these services through the
    // environment until their parts are made.
    if (SNpcCombatEFServices::Get().Prepare() == 0)
        return 0;
    SLogicEnv::Get().npcCombatEFServices = &SNpcCombatEFServices::Get();
    return 1;
}

void SClientServices::UninstallNpcCombatEF()
{
    // What the parts hold is dropped while the services are still installed; the slot is cleared
    // only afterwards.
    SNpcCombatEFServices::Get().DropHeld();
    UninstallIs(SLogicEnv::Get().npcCombatEFServices, SNpcCombatEFServices::Get());
}

void SClientServices::InstallModuleServices(IClientLogicModule* module, int32_t initResult)
{
    if (module == nullptr || initResult == 0)
        return;
    SLogicEnv& env = SLogicEnv::Get();
    // The chain stops at the first type that matches, because || skips the rest once InstallIf
    // returns 1, so a module fills at most one slot. An SMissleSet, for example, fails the first
    // two tests, fills missleServices and ends the chain.
    InstallIf<SSkillMgr>(module, env.npcSkillListServices) ||
        InstallIf<SStatusMgr>(module, env.npcStatusListServices) ||
        InstallIf<SMissleSet>(module, env.missleServices) ||
        InstallIf<SPlayerSet>(module, env.playerServices) ||
        InstallIf<SClientPlayerCtrMgr>(module, env.playerCtrServices) ||
        InstallIf<SClientTeamMgr>(module, env.teamServices) ||
        InstallIf<SMovieSceneMgr>(module, env.movieSceneServices) ||
        InstallIf<SMovieDialogMgr>(module, env.movieDialogServices);
}

void SClientServices::UninstallModuleServices(IClientLogicModule* module)
{
    SLogicEnv& env = SLogicEnv::Get();
    // Here each test runs, unlike in the install chain. The type test and the address comparison
    // together protect the slots of other modules, so the order of the lines does not matter.
    UninstallIf<SSkillMgr>(module, env.npcSkillListServices);
    UninstallIf<SStatusMgr>(module, env.npcStatusListServices);
    UninstallIf<SMissleSet>(module, env.missleServices);
    UninstallIf<SPlayerSet>(module, env.playerServices);
    UninstallIf<SClientPlayerCtrMgr>(module, env.playerCtrServices);
    UninstallIf<SClientTeamMgr>(module, env.teamServices);
    UninstallIf<SMovieSceneMgr>(module, env.movieSceneServices);
    UninstallIf<SMovieDialogMgr>(module, env.movieDialogServices);
}

std::vector<std::string> SClientServices::FindMissing()
{
    std::vector<std::string> missing;
    for (const SLogicEnvEntry* entry : SLogicEnv::Get().GetEntries())
        if (entry->IsInstalled() == 0)
            missing.emplace_back(entry->GetName());
    return missing;
}

int32_t SClientServices::LogMissing()
{
    const std::vector<std::string> missing = FindMissing();
    for (const std::string& name : missing)
        SClientLogPrintf("Service not installed: %s", name.c_str());
    return static_cast<int32_t>(missing.size());
}

bool SClientServices::IsOptional(const std::string& name)
{
    // Names are compared by content, and the first entry with the name decides.
    for (const SLogicEnvEntry* entry : SLogicEnv::Get().GetEntries())
        if (name == entry->GetName())
            return entry->IsOptional() != 0;
    return false;
}

int32_t SClientServices::LogMissingRequired()
{
    int32_t required = 0;
    for (const SLogicEnvEntry* entry : SLogicEnv::Get().GetEntries())
    {
        // Logging and counting differ: an optional service is logged but not counted. With three
        // empty entries, one of them optional, three lines are written and 2 is returned.
        if (entry->IsInstalled() != 0)
            continue;
        SClientLogPrintf("Service not installed: %s", entry->GetName());
        if (entry->IsOptional() == 0)
            ++required;
    }
    return required;
}
