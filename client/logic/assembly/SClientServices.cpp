#include "client/logic/assembly/SClientServices.h"

#include <memory>
#include <typeinfo>

#include "client/logic/assembly/SClientCore.h"
#include "client/logic/assembly/SLogicGraphic.h"
#include "client/logic/combat/SMissleSet.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/core/IClientCoreServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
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
#include "client/logic/player/SPlayerSet.h"
#include "client/logic/world/SClientTeamMgr.h"

namespace
{
// The logic's graphics calls over the host's facade: made by InstallEngineSide, dropped by
// UninstallEngineSide. One at a time, since the facade's callbacks reach the one adapter.
std::unique_ptr<SLogicGraphic>& LogicGraphic()
{
    static std::unique_ptr<SLogicGraphic> adapter;
    return adapter;
}

// 1 when `installed` is the do-nothing base class itself rather than an implementation.
template <class Services> bool IsDefault(Services& installed)
{
    return typeid(installed) == typeid(Services);
}

// Installs `services` as what `set` installs when `module` is a `Module`; 1 when it was one.
template <class Module, class Services>
int32_t InstallIf(IClientLogicModule* module, void (*set)(Services*))
{
    Module* typed = dynamic_cast<Module*>(module);
    if (typed == nullptr)
        return 0;
    set(typed);
    return 1;
}

// Clears what `get` answers when it is `module`, a `Module`.
template <class Module, class Services>
void UninstallIf(IClientLogicModule* module, Services& (*get)(), void (*set)(Services*))
{
    Module* typed = dynamic_cast<Module*>(module);
    if (typed != nullptr && &get() == static_cast<Services*>(typed))
        set(nullptr);
}
} // namespace

void SClientServices::InstallEngineSide(IGraphic* graphic)
{
    UninstallEngineSide();
    if (graphic != nullptr)
    {
        LogicGraphic().reset(new SLogicGraphic(graphic));
        SSetLogicGraphic(LogicGraphic().get());
    }
    SRepresentUnitServices::Install();
    SRepresentCameraServices::Install();
    SRepresentScenceServices::Install();
}

void SClientServices::InstallNodeCallback()
{
    SRepresentUnit::InstallNodeCallback();
}

void SClientServices::UninstallEngineSide()
{
    SRepresentScenceServices::Uninstall();
    SRepresentCameraServices::Uninstall();
    SRepresentUnitServices::Uninstall();
    if (LogicGraphic() == nullptr)
        return;
    SRepresentUnit::RemoveNodeCallback();
    if (SGetLogicGraphic() == LogicGraphic().get())
        SSetLogicGraphic(nullptr);
    LogicGraphic().reset();
}

void SClientServices::InstallCoreServices(SClientCore* core)
{
    SSetClientCoreServices(core);
    SSetLoginServices(core != nullptr ? &core->GetLoginServices() : nullptr);
}

void SClientServices::UninstallCoreServices(SClientCore* core)
{
    if (core != nullptr && SGetLoginServices() == &core->GetLoginServices())
        SSetLoginServices(nullptr);
    SSetClientCoreServices(nullptr);
}

void SClientServices::InstallNpcPoolServices()
{
    SNpcServices::Install();
    SNpcSkillUseServices::Install();
    SNpcAIServices::Install();
    SNpcRepresentServices::Install();
    SNpcHeadServices::Install();
    SNpcCombatEFServices::Install();
}

void SClientServices::UninstallNpcPoolServices()
{
    SNpcHeadServices::Uninstall();
    SNpcRepresentServices::Uninstall();
    SNpcCombatEFServices::Uninstall();
    SNpcAIServices::Uninstall();
    SNpcSkillUseServices::Uninstall();
    SNpcServices::Uninstall();
}

void SClientServices::InstallModuleServices(IClientLogicModule* module, int32_t initResult)
{
    if (module == nullptr || initResult == 0)
        return;
    InstallIf<SSkillMgr>(module, &SSetNpcSkillListServices) ||
        InstallIf<SStatusMgr>(module, &SSetNpcStatusListServices) ||
        InstallIf<SMissleSet>(module, &SSetMissleServices) ||
        InstallIf<SPlayerSet>(module, &SSetPlayerServices) ||
        InstallIf<SClientPlayerCtrMgr>(module, &SSetPlayerCtrServices) ||
        InstallIf<SClientTeamMgr>(module, &SSetTeamServices) ||
        InstallIf<SMovieSceneMgr>(module, &SSetMovieSceneServices) ||
        InstallIf<SMovieDialogMgr>(module, &SSetMovieDialogServices);
}

void SClientServices::UninstallModuleServices(IClientLogicModule* module)
{
    UninstallIf<SSkillMgr>(module, &SGetNpcSkillListServices, &SSetNpcSkillListServices);
    UninstallIf<SStatusMgr>(module, &SGetNpcStatusListServices, &SSetNpcStatusListServices);
    UninstallIf<SMissleSet>(module, &SGetMissleServices, &SSetMissleServices);
    UninstallIf<SPlayerSet>(module, &SGetPlayerServices, &SSetPlayerServices);
    UninstallIf<SClientPlayerCtrMgr>(module, &SGetPlayerCtrServices, &SSetPlayerCtrServices);
    UninstallIf<SClientTeamMgr>(module, &SGetTeamServices, &SSetTeamServices);
    UninstallIf<SMovieSceneMgr>(module, &SGetMovieSceneServices, &SSetMovieSceneServices);
    UninstallIf<SMovieDialogMgr>(module, &SGetMovieDialogServices, &SSetMovieDialogServices);
}

std::vector<std::string> SClientServices::FindMissing()
{
    const std::pair<const char*, bool> services[] = {
        {"LogicGraphic", SGetLogicGraphic() == nullptr},
        {"ClientCoreServices", IsDefault(SGetClientCoreServices())},
        {"LoginServices", SGetLoginServices() == nullptr},
        {"RepresentUnitServices", IsDefault(SGetRepresentUnitServices())},
        {"RepresentCameraServices", IsDefault(SGetRepresentCameraServices())},
        {"RepresentScenceServices", IsDefault(SGetRepresentScenceServices())},
        {"NpcServices", IsDefault(SGetNpcServices())},
        {"NpcSkillUseServices", IsDefault(SGetNpcSkillUseServices())},
        {"NpcAIServices", IsDefault(SGetNpcAIServices())},
        {"NpcRepresentServices", IsDefault(SGetNpcRepresentServices())},
        {"NpcHeadServices", IsDefault(SGetNpcHeadServices())},
        {"NpcTaskServices", IsDefault(SGetNpcTaskServices())},
        {"NpcCombatEFServices", SNpcCombatEFServices::Get().IsInstalled() == 0},
        {"NpcSkillListServices", IsDefault(SGetNpcSkillListServices())},
        {"NpcStatusListServices", IsDefault(SGetNpcStatusListServices())},
        {"MissleServices", IsDefault(SGetMissleServices())},
        {"PlayerServices", IsDefault(SGetPlayerServices())},
        {"PlayerCtrServices", IsDefault(SGetPlayerCtrServices())},
        {"TeamServices", IsDefault(SGetTeamServices())},
        {"MovieSceneServices", IsDefault(SGetMovieSceneServices())},
        {"MovieDialogServices", IsDefault(SGetMovieDialogServices())}};
    std::vector<std::string> missing;
    for (const auto& service : services)
        if (service.second)
            missing.emplace_back(service.first);
    return missing;
}

int32_t SClientServices::LogMissing()
{
    const std::vector<std::string> missing = FindMissing();
    for (const std::string& name : missing)
        SClientLogPrintf("Service not installed: %s", name.c_str());
    return static_cast<int32_t>(missing.size());
}
