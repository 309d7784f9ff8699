#include "client/logic/world/ITeamServices.h"

#include "client/logic/core/SLogicEnv.h"

int32_t ITeamServices::GetOwnRole()
{
    return 0;
}

void ITeamServices::NtyMembLeave(int32_t)
{
}

void ITeamServices::ApplyMemberMark(int32_t)
{
}

ITeamServices& SGetTeamServices()
{
    static ITeamServices none;
    ITeamServices* installed = SLogicEnv::Get().teamServices;
    return installed != nullptr ? *installed : none;
}
